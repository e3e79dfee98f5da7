// The printer as the backend offers it: a readiness test, lines ended by
// CR LF, and the end of one print job. A failed line is only recorded.
#include "printer.h"

#include "backend.h"
#include "file_error.h"

bool PrintedTextIsUtf8 = false;

int PrinterReady(int printer) {
    (void)printer;  // there is one printer: the system's print spooler
    return Backend().PrinterReady() ? -1 : 0;
}

void PrinterWriteLine(const std::string& text) {
    FileError = 0;
    if (!Backend().PrinterWrite(text + "\r\n")) FileError = 25;  // write fault
}

void PrinterEndJob() { Backend().PrinterEndJob(); }
