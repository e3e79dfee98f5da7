// Time from asking for a word that the 1 GiB text does not hold until the
// search has read the text to its end and says so: "/", the word and Enter
// to the document until "Not found", against less searching for the same
// word until "Pattern not found". Each program is freshly started and its
// first page shown; the file is warm (read once before the first timing).
// The same for the document whose kind field says UTF-8 text (the same
// bytes, read as characters). With "document", "utf8" or "less" as its
// argument, one timing of that program alone, for timing whole processes
// from outside.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "pty_screen.h"

namespace {
using Clock = std::chrono::steady_clock;

const char AbsentWord[] = "zebra";

struct Target {
    const char* name;
    std::vector<std::string> argv;
    int line_row_offset;    // screen row of the page's line n is n + this
    const char* answer;     // what the program says when the word is absent
    const char* quit;
};

// One start: milliseconds from sending the search until the answer shows, or -1.
double TimeSearch(const Target& target, const std::string& dir) {
    PtyScreen screen(BenchProgram(target.argv, dir));
    if (!WaitForFirstPage(screen, target.name, target.line_row_offset)) return -1;
    const auto start = Clock::now();
    screen.Send(std::string("/") + AbsentWord + "\r");
    const auto answered = [&] {
        for (int row = 1; row <= 25; ++row)
            if (screen.RowText(row).find(target.answer) != std::string::npos) return true;
        return false;
    };
    const bool shown = screen.WaitFor(answered, std::chrono::milliseconds(120000));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!shown) std::fprintf(stderr, "%s: no \"%s\"; row 1 \"%s\"\n", target.name, target.answer, screen.RowText(1).c_str());
    screen.Send(target.quit);
    screen.WaitExit(std::chrono::milliseconds(5000));
    return shown ? ms : -1;
}
}  // namespace

int main(int argc, char** argv) {
    const BenchFiles files = PrepareBenchFiles();
    // The blank ends the document's message; q ends less after its own.
    const Target document{"document", {files.document}, 1, "Not found", " \x1b"};
    const Target utf8{"UTF-8 document", {files.utf8_document}, 1, "Not found", " \x1b"};
    const Target less{"less", {"/usr/bin/less", files.text}, 0, "Pattern not found", "\rq"};
    if (argc > 1) {
        const std::string only = argv[1];
        const double ms = TimeSearch(only == "less" ? less : only == "utf8" ? utf8 : document, files.dir);
        std::printf("%s: %.1f ms\n", only.c_str(), ms);
        return ms < 0;
    }
    const int runs = RunCount(5);
    int status = 0;
    for (const Target* target : {&document, &utf8}) {
        std::vector<double> document_times, less_times;
        if (!TimeAlternately([&] { return TimeSearch(*target, files.dir); },
                             [&] { return TimeSearch(less, files.dir); }, runs, document_times, less_times))
            return 1;
        char heading[512];
        std::snprintf(heading, sizeof heading, "%s: search for a word absent from %s, median of %d runs:",
                      target->name, files.text.c_str(), runs);
        status |= ReportComparison(heading, Median(document_times), Median(less_times), 1);
    }
    return status;
}
