// Printing the marked stretch: which lines go to the printer in which form,
// one job a print, the markers cleared, and the "not ready" box.
#include "loop_fixture.h"

namespace {

// Line n of the text: "Line n", every third one with blanks and a NUL after
// it that the printer never gets.
std::string TextLine(int n) {
    std::string line = "Line " + std::to_string(n);
    if (n % 3 == 0) line += std::string("  \0 ", 4);
    return line;
}

std::string Text(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n) text += TextLine(n) + "\r\n";
    return text;
}

// What the printer gets for lines first..last.
std::string Printed(int first, int last) {
    std::string out;
    for (int n = first; n <= last; ++n) out += "Line " + std::to_string(n) + "\r\n";
    return out;
}

class PrintMarkedTest : public ReaderTest {
protected:
    // Starts on a text of 100 lines with pages 1 to 5 known, on page 3.
    void StartOnPage3() {
        Start(Text(100));
        for (int i = 0; i < 4; ++i) Do(Xterm::PageDown);
        Do(Xterm::PageUp);
        Do(Xterm::PageUp);
        ASSERT_EQ(CurrentPage, 3);
        ASSERT_EQ(LastPage, 5);
    }
    // F2 with the markers given; a key ends the wait after printing.
    void PrintWith(int start_page, int start_row, int end_page, int end_row) {
        StartPage = start_page;
        StartRow = start_row;
        EndPage = end_page;
        EndRow = end_row;
        HeadlessInput("x");
        CarryOutCommand(KeyF2);
        DrawScreen();
    }
};

TEST_F(PrintMarkedTest, PrintsTheLinesBetweenTheMarkersInTextOrder) {
    struct Case {
        const char* what;
        int start_page, start_row, end_page, end_row;
        int first_line, last_line;
    };
    const Case cases[] = {
        {"one row", 1, 5, 1, 5, 4, 4},
        {"rows in reverse order", 1, 9, 1, 5, 4, 8},
        {"pages in reverse order", 3, 3, 1, 10, 9, 50},
        {"page 2 row 20 to page 4 row 2", 2, 20, 4, 2, 43, 73},
        {"a whole page", 1, 2, 1, 25, 1, 24},
        {"EndMark not set: the start line alone", 2, 2, 0, 0, 25, 25},
        {"EndMark before StartMark, EndMark on a later page's first row", 5, 2, 4, 25, 96, 97},
    };
    for (const Case& c : cases) {
        SetUp();
        StartOnPage3();
        Do(Xterm::Right);
        Do(Xterm::Down);
        PrintWith(c.start_page, c.start_row, c.end_page, c.end_row);
        EXPECT_EQ(HeadlessPrinted(), Printed(c.first_line, c.last_line)) << c.what;
        EXPECT_EQ(HeadlessPrintJobs(), 1) << c.what;
        EXPECT_EQ(StartPage, 0) << c.what;
        EXPECT_EQ(EndPage, 0) << c.what;
        // Back on the page it was on, shifted and with the cursor as before.
        EXPECT_EQ(CurrentPage, 3) << c.what;
        EXPECT_EQ(FirstColumn, 2) << c.what;
        EXPECT_EQ(CursorRow, 3) << c.what;
        EXPECT_EQ(ScreenRow(1).substr(0, 4), "KIVO") << c.what;
        EXPECT_EQ(ScreenRow(2).substr(0, 7), "ine 49 ") << c.what;
        CloseFile(DocumentHandle);
    }
}

TEST_F(PrintMarkedTest, ThirtyOneLinesFromPage2Row20ToPage4Row2) {
    StartOnPage3();
    PrintWith(2, 20, 4, 2);
    const std::string& printed = HeadlessPrinted();
    int lines = 0;
    for (size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 31);
}

TEST_F(PrintMarkedTest, RowsAfterTheEndOfTheTextPrintAsEmptyLines) {
    Start(Text(10) + "A\tB\x01" "C\x1a" "D\r\n");
    PrintWith(1, 11, 1, 14);
    EXPECT_EQ(HeadlessPrinted(), "Line 10\r\nA\tB\x01" "C\x1a" "D\r\n\r\n\r\n");
}

TEST_F(PrintMarkedTest, F2AfterPrintingDoesNothingUntilStartMarkIsSetAgain) {
    Start(Text(30));
    PrintWith(1, 2, 1, 3);
    ASSERT_EQ(HeadlessPrinted(), Printed(1, 2));
    EXPECT_TRUE(CarryOutCommand(KeyF2));
    EXPECT_EQ(HeadlessPrinted(), Printed(1, 2));
    EXPECT_EQ(HeadlessPrintJobs(), 1);

    // The next click on the text sets EndMark (the toggle is not reset by
    // printing), the one after it StartMark again.
    Do(Click(4, 10));
    Do(Click(5, 10));
    EXPECT_EQ(StartPage, 1);
    EXPECT_EQ(StartRow, 4);
    EXPECT_EQ(EndRow, 5);
}

TEST_F(PrintMarkedTest, PrinterNotReadyShowsTheBoxThenSendsTheLinesAnyway) {
    Start(Text(30));
    RecordFrames();
    HeadlessSetPrinterReady(false);
    StartPage = 1;
    StartRow = 3;
    EndPage = 1;
    EndRow = 4;
    HeadlessInput("ab");  // a: after the box; b: after the lines
    CarryOutCommand(KeyF2);

    // The frame shown while waiting before anything was sent.
    const Frame* waiting = nullptr;
    const Frame* after_sending = nullptr;
    for (const Frame& frame : RecordedFrames) {
        if (frame.printed == 0) waiting = &frame;
        if (frame.printed > 0 && !after_sending) after_sending = &frame;
    }
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(after_sending, nullptr);
    const std::string message = "Printer not ready. Correct and press any key.";
    const std::string expected[3] = {
        BoxRow('\xC9', 49, '\xCD', '\xBB'),
        "\xBA  " + message + "  \xBA",
        BoxRow('\xC8', 49, '\xCD', '\xBC'),
    };
    for (const Frame* frame : {waiting, after_sending}) {
        for (int row = 10; row <= 12; ++row) {
            EXPECT_EQ(frame->Row(row).substr(14, 51), expected[row - 10]) << "row " << row;
            for (int column = 15; column <= 65; ++column)
                ASSERT_EQ(frame->At(row, column).attribute, BarColour) << row << "," << column;
            // Outside the box the page stays.
            EXPECT_EQ(frame->At(row, 14).attribute, TextColour);
            EXPECT_EQ(frame->At(row, 66).attribute, TextColour);
        }
        EXPECT_EQ(frame->Row(9).substr(0, 7), "Line 8 ");
        EXPECT_EQ(frame->Row(13).substr(0, 7), "Line 12");
    }
    EXPECT_EQ(HeadlessPrinted(), Printed(2, 3));
    EXPECT_EQ(HeadlessPrintJobs(), 1);
    // The second key drew the page again.
    DrawScreen();
    EXPECT_EQ(ScreenRow(11).substr(0, 8), "Line 10 ");
    EXPECT_EQ(ScreenRow(1).substr(0, 4), "KIVO");
    EXPECT_EQ(CellAt(11, 40).attribute, TextColour);
}

TEST_F(PrintMarkedTest, AClickDuringTheWaitIsNotTakenAfterwards) {
    Start(Text(30));
    StartPage = 1;
    StartRow = 2;
    HeadlessInput(Click(6, 6) + "k");
    CarryOutCommand(KeyF2);
    EXPECT_EQ(HeadlessPrinted(), Printed(1, 1));
    // The loop's next poll sees no click on the text.
    HeadlessInput(Xterm::Down);
    EXPECT_EQ(WaitForCommand(), -80);
    EXPECT_EQ(StartPage, 0);
}

}  // namespace
