// The printer: the system print spooler. One print run is one job, ended by
// PrinterEndJob after its last line.
#pragma once
#include <string>

int PrinterReady(int printer);  // -1 ready, 0 not
void PrinterWriteLine(const std::string& text);
void PrinterEndJob();
// The lines of the job are rows of a UTF-8 text: a queue that takes text
// gets them as the screen shows them (tabs as blanks), a raw queue the
// bytes unchanged. Else they are code page 437 bytes.
extern bool PrintedTextIsUtf8;
