// Shared parts of the screen benchmarks: the big text and its document, the
// median of a series of timings, what the screens show when ready, how a
// timed program starts and how two alternate.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pty_screen.h"

struct BenchFiles {
    std::string dir;       // where both files lie
    std::string text;      // BIG.TXT
    std::string document;  // KIVO.EXE: the stub with its placeholder name, then the text
    std::string utf8_document;  // KIVO-U8.EXE: the same, its text kind field saying UTF-8 text
};

// Makes (or reuses) the text of `bytes` bytes and its document. Size from
// KIVO_BENCH_BYTES if set, 1 GiB otherwise. Exits with a message on failure.
BenchFiles PrepareBenchFiles();
// The first characters of line n (1-based) of the text, as a screen shows them.
std::string LineStart(int64_t n);
double Median(std::vector<double> values);
// Number of runs, from KIVO_BENCH_RUNS or the given default.
int RunCount(int fallback);
// Prints the two medians and their ratio; the exit status of the bench
// (1 when either could not be measured).
int ReportComparison(const char* heading, double document_ms, double less_ms, int decimals);
// The options that start argv in dir for a timing (less keeps no history).
PtyOptions BenchProgram(const std::vector<std::string>& argv, const std::string& dir);
// True when lines first..first+23 of the text fill the page rows; the screen
// row of the page's line n is n + line_row_offset.
bool PageShown(const PtyScreen& screen, int line_row_offset, int64_t first);
// Waits up to 30 s for lines 1 to 24 on the page rows, then lets the screen
// settle; false, with a word on standard error, when they never came.
bool WaitForFirstPage(PtyScreen& screen, const char* name, int line_row_offset);
// One warm-up run of each, then `runs` runs of a and b in turn, their
// milliseconds (negative: the run failed) kept; false when a run failed.
bool TimeAlternately(const std::function<double()>& a, const std::function<double()>& b, int runs,
                     std::vector<double>& a_times, std::vector<double>& b_times);
