// Simple case folding as a table of runs in the order of the characters:
// each run folds onto a run of the same length, so one entry holds a whole
// alphabet's capitals. The table is kept as steps (from the last character
// of the run before to the first of this one, the run's length, the shift
// to its folded run), each kind in a table of its own: small numbers, many
// alike, pack smaller in the document than the characters themselves.
#include "case_folding.h"

#include <cstdint>

namespace {
struct FoldRun {
    uint16_t first, last, folded_first;
};

// Capitals onto small letters, and the other forms that fold with them:
// the micro sign, final sigma, the Greek symbol forms, the Kelvin, Angstrom
// and ohm signs, capital sharp s.
constexpr FoldRun FoldRuns[] = {
    {0x0041, 0x005A, 0x0061},  // A-Z
    {0x00B5, 0x00B5, 0x03BC},  // micro sign: mu
    {0x00C0, 0x00D6, 0x00E0},  // Latin-1 capitals
    {0x00D8, 0x00DE, 0x00F8},
    {0x0178, 0x0178, 0x00FF},  // Y diaeresis
    {0x017F, 0x017F, 0x0073},  // long s
    {0x0191, 0x0191, 0x0192},  // F hook
    {0x0391, 0x03A1, 0x03B1},  // Greek capitals
    {0x03A3, 0x03A9, 0x03C3},
    {0x03C2, 0x03C2, 0x03C3},  // final sigma
    {0x03D1, 0x03D1, 0x03B8},  // theta symbol
    {0x03D5, 0x03D5, 0x03C6},  // phi symbol
    {0x03D6, 0x03D6, 0x03C0},  // pi symbol
    {0x03F4, 0x03F4, 0x03B8},  // capital theta symbol
    {0x03F5, 0x03F5, 0x03B5},  // lunate epsilon
    {0x1E9E, 0x1E9E, 0x00DF},  // capital sharp s
    {0x2126, 0x2126, 0x03C9},  // ohm sign
    {0x212A, 0x212A, 0x006B},  // Kelvin sign
    {0x212B, 0x212B, 0x00E5},  // Angstrom sign
};
constexpr int RunCount = sizeof FoldRuns / sizeof FoldRuns[0];

struct FoldSteps {
    uint16_t to_first[RunCount];
    uint8_t length[RunCount];  // last minus first
    int16_t shift[RunCount];   // folded_first minus first
};
constexpr FoldSteps StepsOfRuns() {
    FoldSteps steps{};
    int last = 0;
    for (int i = 0; i < RunCount; ++i) {
        steps.to_first[i] = static_cast<uint16_t>(FoldRuns[i].first - last);
        steps.length[i] = static_cast<uint8_t>(FoldRuns[i].last - FoldRuns[i].first);
        steps.shift[i] = static_cast<int16_t>(FoldRuns[i].folded_first - FoldRuns[i].first);
        last = FoldRuns[i].last;
    }
    return steps;
}
// Every run in order, and every step fits its table.
constexpr bool StepsFit() {
    int last = 0;
    for (const FoldRun& run : FoldRuns) {
        if (run.first < last || run.last < run.first || run.last - run.first > 0xFF) return false;
        if (run.folded_first - run.first < -0x8000 || run.folded_first - run.first > 0x7FFF) return false;
        last = run.last;
    }
    return true;
}
static_assert(StepsFit(), "runs in order, steps that fit");
constexpr FoldSteps Runs = StepsOfRuns();
}  // namespace

char32_t FoldCase(char32_t ch) {
    // The runs are in order: the search ends at the first run beyond ch.
    char32_t last = 0;
    for (int i = 0; i < RunCount; ++i) {
        const char32_t first = last + Runs.to_first[i];
        if (ch < first) break;
        last = first + Runs.length[i];
        if (ch <= last) return static_cast<char32_t>(static_cast<int32_t>(ch) + Runs.shift[i]);
    }
    return ch;
}
