// The column widths of characters: ranges of wide and of zero-width
// characters in order, each kept as two 16-bit steps: from the last point
// of the range before it (0 before the first) to its first point, and from
// its first point to its last. Small steps, many of whose bytes are zero,
// pack smaller in the document than the points themselves.
#include "char_width.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {
struct Range {
    uint32_t first, last;
};
struct Steps {
    uint16_t to_first, to_last;
};

// Whether the ranges are in order and each step fits 16 bits.
template <size_t N>
constexpr bool StepsFit(const Range (&ranges)[N]) {
    uint32_t last = 0;
    for (const Range& range : ranges) {
        if (range.first < last || range.first - last > 0xFFFF || range.last < range.first ||
            range.last - range.first > 0xFFFF)
            return false;
        last = range.last;
    }
    return true;
}

template <size_t N>
constexpr std::array<Steps, N> StepsOf(const Range (&ranges)[N]) {
    std::array<Steps, N> steps{};
    uint32_t last = 0;
    for (size_t i = 0; i < N; ++i) {
        steps[i] = Steps{static_cast<uint16_t>(ranges[i].first - last),
                         static_cast<uint16_t>(ranges[i].last - ranges[i].first)};
        last = ranges[i].last;
    }
    return steps;
}

#define R(first, last) Range{first, last}
// Combining marks and the zero-width format characters.
constexpr Range ZeroWidthRanges[] = {
    R(0x0300, 0x036F), R(0x0483, 0x0489), R(0x0591, 0x05BD), R(0x05BF, 0x05BF), R(0x05C1, 0x05C2),
    R(0x05C4, 0x05C5), R(0x05C7, 0x05C7), R(0x0610, 0x061A), R(0x064B, 0x065F), R(0x0670, 0x0670),
    R(0x06D6, 0x06DC), R(0x06DF, 0x06E4), R(0x06E7, 0x06E8), R(0x06EA, 0x06ED), R(0x0E31, 0x0E31),
    R(0x0E34, 0x0E3A), R(0x0E47, 0x0E4E), R(0x1AB0, 0x1AFF), R(0x1DC0, 0x1DFF), R(0x200B, 0x200F),
    R(0x202A, 0x202E), R(0x2060, 0x2064), R(0x20D0, 0x20F0), R(0x302A, 0x302D), R(0x3099, 0x309A),
    R(0xFE00, 0xFE0F), R(0xFE20, 0xFE2F), R(0xFEFF, 0xFEFF),
};
// East-asian wide and fullwidth characters, and the emoji shown wide.
constexpr Range WideRanges[] = {
    R(0x1100, 0x115F), R(0x231A, 0x231B), R(0x2329, 0x232A), R(0x23E9, 0x23EC), R(0x23F0, 0x23F0),
    R(0x23F3, 0x23F3), R(0x25FD, 0x25FE), R(0x2614, 0x2615), R(0x2648, 0x2653), R(0x267F, 0x267F),
    R(0x2693, 0x2693), R(0x26A1, 0x26A1), R(0x26AA, 0x26AB), R(0x26BD, 0x26BE), R(0x26C4, 0x26C5),
    R(0x26CE, 0x26CE), R(0x26D4, 0x26D4), R(0x26EA, 0x26EA), R(0x26F2, 0x26F3), R(0x26F5, 0x26F5),
    R(0x26FA, 0x26FA), R(0x26FD, 0x26FD), R(0x2705, 0x2705), R(0x270A, 0x270B), R(0x2728, 0x2728),
    R(0x274C, 0x274C), R(0x274E, 0x274E), R(0x2753, 0x2755), R(0x2757, 0x2757), R(0x2795, 0x2797),
    R(0x27B0, 0x27B0), R(0x27BF, 0x27BF), R(0x2B1B, 0x2B1C), R(0x2B50, 0x2B50), R(0x2B55, 0x2B55),
    R(0x2E80, 0x3029), R(0x302E, 0x303E), R(0x3041, 0x3098), R(0x309B, 0x4DBF), R(0x4E00, 0x7FFF),
    R(0x8000, 0xA4CF), R(0xA960, 0xA97F), R(0xAC00, 0xD7A3), R(0xF900, 0xFAFF), R(0xFE10, 0xFE19),
    R(0xFE30, 0xFE6F), R(0xFF00, 0xFF60), R(0xFFE0, 0xFFE6), R(0x16FE0, 0x16FE4), R(0x17000, 0x18CFF),
    R(0x1B000, 0x1B2FF), R(0x1F004, 0x1F004), R(0x1F0CF, 0x1F0CF), R(0x1F18E, 0x1F18E),
    R(0x1F191, 0x1F19A), R(0x1F200, 0x1F2FF), R(0x1F300, 0x1F320), R(0x1F32D, 0x1F335),
    R(0x1F337, 0x1F37C), R(0x1F37E, 0x1F393), R(0x1F3A0, 0x1F3CA), R(0x1F3CF, 0x1F3D3),
    R(0x1F3E0, 0x1F3F0), R(0x1F3F4, 0x1F3F4), R(0x1F3F8, 0x1F43E), R(0x1F440, 0x1F440),
    R(0x1F442, 0x1F4FC), R(0x1F4FF, 0x1F53D), R(0x1F54B, 0x1F54E), R(0x1F550, 0x1F567),
    R(0x1F57A, 0x1F57A), R(0x1F595, 0x1F596), R(0x1F5A4, 0x1F5A4), R(0x1F5FB, 0x1F64F),
    R(0x1F680, 0x1F6C5), R(0x1F6CC, 0x1F6CC), R(0x1F6D0, 0x1F6D2), R(0x1F6D5, 0x1F6D7),
    R(0x1F6EB, 0x1F6EC), R(0x1F6F4, 0x1F6FC), R(0x1F7E0, 0x1F7EB), R(0x1F90C, 0x1F93A),
    R(0x1F93C, 0x1F945), R(0x1F947, 0x1F9FF), R(0x1FA70, 0x1FAFF), R(0x20000, 0x23FFF),
    R(0x24000, 0x27FFF), R(0x28000, 0x2BFFF), R(0x2C000, 0x2FFFD), R(0x30000, 0x33FFF),
    R(0x34000, 0x37FFF), R(0x38000, 0x3BFFF), R(0x3C000, 0x3FFFD),
};
#undef R
static_assert(StepsFit(ZeroWidthRanges) && StepsFit(WideRanges), "ranges in order, steps of 16 bits");
constexpr auto ZeroWidth = StepsOf(ZeroWidthRanges);
constexpr auto Wide = StepsOf(WideRanges);

bool InRanges(const Steps* steps, size_t count, char32_t character) {
    uint32_t last = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t first = last + steps[i].to_first;
        if (character < first) return false;
        last = first + steps[i].to_last;
        if (character <= last) return true;
    }
    return false;
}
}  // namespace

int CharacterWidth(char32_t character) {
    if (character < 0x0300) return 1;
    if (InRanges(ZeroWidth.data(), ZeroWidth.size(), character)) return 0;
    return InRanges(Wide.data(), Wide.size(), character) ? 2 : 1;
}

bool SurelyNarrow(char32_t character) {
    // Latin, Greek and Cyrillic letters, punctuation, symbols, arrows, box
    // pieces and the PC's card and note glyphs.
    return character < 0x0300 || (character >= 0x0370 && character < 0x0483) ||
           (character >= 0x048A && character < 0x0530) ||
           (character >= 0x2010 && character < 0x2670 && character != 0x2028 && character != 0x2029 &&
            CharacterWidth(character) == 1);
}
