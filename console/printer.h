// The printer: the system print spooler. One print run is one job, ended by
// PrinterEndJob after its last line.
#pragma once
#include <string>

int PrinterReady(int printer);  // -1 ready, 0 not
void PrinterWriteLine(const std::string& text);
void PrinterEndJob();
