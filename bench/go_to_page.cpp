// Time from asking for a page far into a 1 GiB text until it is whole on
// the screen: F5, the page number and Enter to the document against less
// going to the page's first line (NNNg), at pages 100, 1000 and 9999; each
// program freshly started, so the pages before are not known yet.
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
    int line_row_offset;  // screen row of the page's line n is n + this
    const char* quit;
};

// One start: milliseconds from sending the keys until the page shows, or -1.
double TimeGoTo(const Target& target, const std::string& dir, const std::string& keys, int64_t first) {
    PtyScreen screen(BenchProgram(target.argv, dir));
    if (!WaitForFirstPage(screen, target.name, target.line_row_offset)) return -1;
    const auto start = Clock::now();
    screen.Send(keys);
    const bool shown = screen.WaitFor([&] { return PageShown(screen, target.line_row_offset, first); },
                                      std::chrono::milliseconds(60000));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!shown)
        std::fprintf(stderr, "%s: the page from line %lld did not show; row 2 \"%s\"\n", target.name,
                     static_cast<long long>(first), screen.RowText(2).c_str());
    screen.Send(target.quit);
    screen.WaitExit(std::chrono::milliseconds(5000));
    return shown ? ms : -1;
}
}  // namespace

int main() {
    const BenchFiles files = PrepareBenchFiles();
    const int runs = RunCount(5);
    const Target document{"document", {files.document}, 1, "\x1b"};  // Escape ends it
    const Target less{"less", {"/usr/bin/less", files.text}, 0, "q"};
    int status = 0;
    for (const int page : {100, 1000, 9999}) {
        const int64_t first = int64_t{page - 1} * 24 + 1;
        const std::string document_keys = "\x1b[15~" + std::to_string(page) + "\r";  // F5, number, Enter
        const std::string less_keys = std::to_string(first) + "g";
        // Alternate starts of both after one warm-up start of each; the
        // medians count.
        std::vector<double> document_times, less_times;
        if (!TimeAlternately([&] { return TimeGoTo(document, files.dir, document_keys, first); },
                             [&] { return TimeGoTo(less, files.dir, less_keys, first); }, runs,
                             document_times, less_times))
            return 1;
        char heading[512];
        std::snprintf(heading, sizeof heading, "go to page %d of %s, median of %d runs:", page,
                      files.text.c_str(), runs);
        status |= ReportComparison(heading, Median(document_times), Median(less_times), 1);
    }
    return status;
}
