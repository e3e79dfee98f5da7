// The system print spooler through its standard clients (lpstat, lp):
// readiness, and one job handed to lp in the background at its end.
#pragma once
#include <cstdint>
#include <string>

// How long the feeder gives lp to take a job, every try together, before
// it ends lp and gives the job up: minutes, so that a slow spooler still
// gets its job, and one that hangs for good leaves no process behind.
// Ten minutes; a test shortens it.
extern int64_t SpoolerFeedLimitMs;

bool SpoolerReady();
bool SpoolerWrite(const std::string& bytes);
void SpoolerEndJob();
