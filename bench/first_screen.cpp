// Time from starting a program in a pseudo-terminal until its first full
// screen of a 1 GiB text shows: the document (command bar on row 1, line 24
// of the text on row 25) against less on the same text (line 24 on row 24).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "pty_screen.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Target {
    const char* name;
    std::vector<std::string> argv;
    int line_row_offset;  // screen row of text line n is n + this
    const char* quit;     // keys that end it
};

// One start: milliseconds until the first screen is whole, or -1.
double TimeFirstScreen(const Target& target, const std::string& dir) {
    const PtyOptions options = BenchProgram(target.argv, dir);
    const auto start = Clock::now();
    PtyScreen screen(options);
    const bool shown = screen.WaitFor(
        [&] {
            return PageShown(screen, target.line_row_offset, 1) &&
                   (target.line_row_offset == 0 || screen.Text(1, 1, 4) == "KIVO");
        },
        std::chrono::milliseconds(30000));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    screen.Send(target.quit);
    screen.WaitExit(std::chrono::milliseconds(5000));
    if (!shown) {
        std::fprintf(stderr, "%s: no first screen; row 1 \"%s\"\n", target.name,
                     screen.RowText(1).c_str());
        return -1;
    }
    return ms;
}

// This build's document against another document (one of another build's
// stub, made by that build's bench_first_screen), start by start.
int PairWith(const std::string& other, const BenchFiles& files, int runs) {
    const size_t slash = other.rfind('/');
    const std::string other_dir = slash == std::string::npos ? "." : other.substr(0, slash);
    const Target document{"document", {files.document}, 1, "\x1b"};
    const Target another{"other document", {other}, 1, "\x1b"};
    std::vector<double> document_times, other_times;
    if (!TimeAlternately([&] { return TimeFirstScreen(document, files.dir); },
                         [&] { return TimeFirstScreen(another, other_dir); }, runs, document_times, other_times))
        return 1;
    std::vector<double> ratios;
    for (size_t i = 0; i < document_times.size() && i < other_times.size(); ++i)
        ratios.push_back(document_times[i] / other_times[i]);
    std::printf("first screen against %s, median of %d paired runs:\n", other.c_str(), runs);
    std::printf("  document       %8.2f ms\n  other document %8.2f ms\n", Median(document_times), Median(other_times));
    std::printf("  ratio document / other  %.3f (median of the pairs' ratios)\n", Median(ratios));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchFiles files = PrepareBenchFiles();
    const int runs = RunCount(9);
    if (argc > 1) return PairWith(argv[1], files, runs);
    const Target document{"document", {files.document}, 1, "\x1b"};  // Escape ends it
    const Target less{"less", {"/usr/bin/less", files.text}, 0, "q"};
    std::vector<double> document_times, less_times;
    // Alternate starts of both after one warm-up start of each (files in the
    // page cache).
    if (!TimeAlternately([&] { return TimeFirstScreen(document, files.dir); },
                         [&] { return TimeFirstScreen(less, files.dir); }, runs, document_times, less_times))
        return 1;
    const double document_ms = Median(document_times), less_ms = Median(less_times);
    char heading[512];
    std::snprintf(heading, sizeof heading, "first screen of %s, median of %d runs:", files.text.c_str(), runs);
    const int status = ReportComparison(heading, document_ms, less_ms, 2);
    // The same text as a UTF-8 text against the PC text, paired start by
    // start: the goal is at most 1.05 times.
    const Target utf8{"UTF-8 document", {files.utf8_document}, 1, "\x1b"};
    std::vector<double> pc_times, utf8_times;
    if (!TimeAlternately([&] { return TimeFirstScreen(document, files.dir); },
                         [&] { return TimeFirstScreen(utf8, files.dir); }, runs, pc_times, utf8_times))
        return 1;
    std::vector<double> ratios;
    for (size_t i = 0; i < pc_times.size() && i < utf8_times.size(); ++i) ratios.push_back(utf8_times[i] / pc_times[i]);
    std::printf("the same text as a UTF-8 text, median of %d paired runs:\n", runs);
    std::printf("  PC text    %8.2f ms\n  UTF-8 text %8.2f ms\n", Median(pc_times), Median(utf8_times));
    std::printf("  ratio UTF-8 / PC  %.3f (median of the pairs' ratios; the goal: at most 1.05)\n", Median(ratios));
    return status;
}
