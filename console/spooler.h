// The system print spooler through its standard clients (lpstat, lp):
// readiness, and one job fed line by line through a pipe.
#pragma once
#include <string>

bool SpoolerReady();
bool SpoolerWrite(const std::string& bytes);
void SpoolerEndJob();
