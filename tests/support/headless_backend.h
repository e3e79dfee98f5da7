// A backend without a terminal, for tests: the screen is text memory alone,
// input is scripted, the clock moves only when a wait passes,
// printed bytes are captured and standard output is collected.
#pragma once
#include <cstdint>
#include <string>

void InstallHeadlessBackend();
// Input bytes as a terminal would send them ("\x1b[6~" is PgDn).
void HeadlessInput(const std::string& bytes);
// Input that arrives once the clock reaches at_ms (a button released later).
void HeadlessInputAt(int64_t at_ms, const std::string& bytes);
// After the scripted input runs out, ReadInput reports the end of input.
void HeadlessEndOfInput();
int64_t HeadlessClock();
void HeadlessSetPrinterReady(bool ready);
// Every byte sent to the printer, and the number of jobs ended.
const std::string& HeadlessPrinted();
int HeadlessPrintJobs();
void HeadlessSetMonitorKind(int kind);
// Standard output when it is treated as redirected (default: the screen).
void HeadlessSetOutputRedirected(bool redirected);
const std::string& HeadlessStandardOutput();
// What was written as questions for a terminal that standard output is not.
const std::string& HeadlessQuestions();
// Number of frames presented (a Present call), for tests of flushing.
int HeadlessFrames();
// Clears all of the above and the console state (text memory, input, mouse).
void ResetHeadless();
