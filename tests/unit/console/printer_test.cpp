// The printer operations over the backend: readiness as the spooler gives
// it, lines with CR LF, the end of a job, and a failed line that is only
// recorded.
#include "printer.h"

#include <gtest/gtest.h>

#include "backend.h"
#include "file_error.h"
#include "headless_backend.h"

TEST(Printer, ReadinessLinesAndJobs) {
    ResetHeadless();
    HeadlessSetPrinterReady(false);
    EXPECT_EQ(PrinterReady(1), 0);
    HeadlessSetPrinterReady(true);
    EXPECT_EQ(PrinterReady(1), -1);
    PrinterWriteLine("FIRST  ");
    PrinterWriteLine("");
    PrinterWriteLine(std::string("\x1b\x0c\xb3", 3));
    EXPECT_EQ(HeadlessPrinted(), "FIRST  \r\n\r\n\x1b\x0c\xb3\r\n");
    EXPECT_EQ(HeadlessPrintJobs(), 0);
    PrinterEndJob();
    EXPECT_EQ(HeadlessPrintJobs(), 1);
}

TEST(Printer, AFailedLineIsOnlyRecorded) {
    ResetHeadless();
    static ConsoleBackend failing;
    failing = Backend();
    failing.PrinterWrite = [](const std::string&) { return false; };
    InstallBackend(failing);
    PrinterWriteLine("LOST");
    EXPECT_NE(FileError, 0);
    InstallHeadlessBackend();
    PrinterWriteLine("KEPT");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(HeadlessPrinted(), "KEPT\r\n");
}
