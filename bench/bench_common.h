// Shared parts of the screen benchmarks: the big text and its document, the
// median of a series of timings, and what the screens show when ready.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pty_screen.h"

struct BenchFiles {
    std::string dir;       // where both files lie
    std::string text;      // BIG.TXT
    std::string document;  // KIVO.EXE: the stub with its placeholder name, then the text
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
