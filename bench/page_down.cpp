// Time from sending Page down into the pseudo-terminal until the next page of
// a 1 GiB text is whole on the screen, over many presses: the document
// (ESC [ 6 ~) against less (space) on the same text.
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
    const char* page_down;
    const char* quit;
};

// Milliseconds of each press, or an empty list when a page never showed.
std::vector<double> TimePresses(const Target& target, const std::string& dir, int presses) {
    PtyScreen screen(BenchProgram(target.argv, dir));
    std::vector<double> times;
    if (!WaitForFirstPage(screen, target.name, target.line_row_offset)) return times;
    for (int press = 1; press <= presses; ++press) {
        const int64_t first = int64_t{press} * 24 + 1;
        const auto start = Clock::now();
        screen.Send(target.page_down);
        if (!screen.WaitFor([&] { return PageShown(screen, target.line_row_offset, first); },
                            std::chrono::milliseconds(10000))) {
            std::fprintf(stderr, "%s: page %d did not show; row 2 \"%s\"\n", target.name,
                         press + 1, screen.RowText(2).c_str());
            return {};
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    screen.Send(target.quit);
    screen.WaitExit(std::chrono::milliseconds(5000));
    return times;
}
}  // namespace

int main() {
    const BenchFiles files = PrepareBenchFiles();
    const int presses = RunCount(300);
    const Target document{"document", {files.document}, 1, "\x1b[6~", "\x1b"};  // PgDn; Escape
    const Target less{"less", {"/usr/bin/less", files.text}, 0, " ", "q"};
    const std::vector<double> document_times = TimePresses(document, files.dir, presses);
    const std::vector<double> less_times = TimePresses(less, files.dir, presses);
    const double document_ms = Median(document_times), less_ms = Median(less_times);
    char heading[512];
    std::snprintf(heading, sizeof heading, "page down through %s, median of %d presses:", files.text.c_str(), presses);
    return ReportComparison(heading, document_ms, less_ms, 3);
}
