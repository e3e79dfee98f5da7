// The system print spooler through its standard clients (lpstat, lp):
// readiness, and one job handed to lp in the background at its end.
#pragma once
#include <string>

bool SpoolerReady();
bool SpoolerWrite(const std::string& bytes);
void SpoolerEndJob();
