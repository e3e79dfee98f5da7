// The reader's command loop on the headless console: paging, shifting, the
// cursor bounds, clicks on the command bar and on the text, TopicMode and
// the exit that puts everything back.
#include <utility>
#include <vector>

#include "screen/drawing.h"
#include "input/input.h"
#include "loop_fixture.h"
#include "screen/presenter.h"

namespace {

class CommandLoop : public ReaderTest {
protected:
    // The page display, columns 55 to 69 of the command bar.
    static std::string PageDisplay() { return ScreenRow(1).substr(54, 15); }
};

TEST_F(CommandLoop, PagingKeysMoveOverKnownPagesAndShowThePage) {
    Start(NumberedLines(100));  // pages start at lines 1, 25, 49, 73, 97
    struct Case {
        std::string keys;
        int page, last_page;
        const char* row2;
        const char* display;
    };
    const Case cases[] = {
        {Xterm::PageUp, 1, 1, "Line 1 ", "PAGE:1/  26    "},
        {Xterm::Home, 1, 1, "Line 1 ", "PAGE:1/  26    "},
        {Xterm::End, 1, 1, "Line 1 ", "PAGE:1/  26    "},
        {Xterm::PageDown, 2, 2, "Line 25 ", "PAGE:2/  26    "},
        {Xterm::PageDown, 3, 3, "Line 49 ", "PAGE:3/  26    "},
        {Xterm::PageUp, 2, 3, "Line 25 ", "PAGE:2/  26    "},
        {Xterm::Home, 1, 3, "Line 1 ", "PAGE:1/  26    "},
        {Xterm::End, 3, 3, "Line 49 ", "PAGE:3/  26    "},
        {Xterm::PageDown, 4, 4, "Line 73 ", "PAGE:4/  26    "},
        {Xterm::PageDown, 5, 5, "Line 97 ", "PAGE:5/  26    "},
        {Xterm::PageDown, 5, 5, "Line 97 ", "PAGE:5/  26    "},  // end of the text
        {Xterm::PageUp, 4, 5, "Line 73 ", "PAGE:4/  26    "},
    };
    for (const Case& c : cases) {
        Do(c.keys);
        EXPECT_EQ(CurrentPage, c.page) << c.row2;
        EXPECT_EQ(LastPage, c.last_page) << c.row2;
        EXPECT_EQ(ScreenRow(2).substr(0, std::string(c.row2).size()), c.row2);
        EXPECT_EQ(PageDisplay(), c.display);
    }
    // The last page shows its four lines and blank rows after them.
    Do(Xterm::End);
    EXPECT_EQ(ScreenRow(5).substr(0, 9), "Line 100 ");
    EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
}

TEST_F(CommandLoop, ShiftStopsAtColumns1And176) {
    std::string line;
    for (int i = 0; i < 128; ++i) line += static_cast<char>('A' + i % 26);
    Start(line + "\r\n");  // one row of 128 characters
    struct Case {
        const std::string* key;
        int times;
        int first_column;
    };
    const Case cases[] = {
        {&Xterm::Left, 1, 1}, {&Xterm::Right, 99, 100}, {&Xterm::Right, 76, 176},
        {&Xterm::Right, 1, 176}, {&Xterm::Left, 175, 1}, {&Xterm::Left, 1, 1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) Do(*c.key);
        ASSERT_EQ(FirstColumn, c.first_column);
        // Row 2 shows the line from FirstColumn on, blanks past position 128.
        std::string shown = (line + std::string(256, ' ')).substr(c.first_column - 1, 80);
        EXPECT_EQ(ScreenRow(2), shown) << "FirstColumn " << c.first_column;
    }
}

TEST_F(CommandLoop, CursorStaysOnRows2To25) {
    Start(NumberedLines(30));
    struct Case {
        const std::string* key;
        int times;
        int row;
    };
    const Case cases[] = {{&Xterm::Up, 1, 2}, {&Xterm::Down, 23, 25}, {&Xterm::Down, 1, 25}, {&Xterm::Up, 23, 2}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) Do(*c.key);
        EXPECT_EQ(CursorRow, c.row);
        EXPECT_EQ(Cursor().row, c.row);
        EXPECT_EQ(Cursor().column, 1);
    }
}

// A left click on row 1: a label's key, else the key typed in the same pass.
TEST_F(CommandLoop, ClickOnCommandBarLabelsBoundsIncluded) {
    Start(NumberedLines(30));
    struct Case {
        int column;
        int command;
    };
    const Case cases[] = {
        {10, KeyDown},   {11, KeyPageUp},   {14, KeyPageUp}, {15, KeyDown},  {16, KeyDown},
        {17, KeyPageDown}, {20, KeyPageDown}, {21, KeyDown},   {23, KeyHome},  {26, KeyHome},
        {29, KeyEnd},    {31, KeyEnd},      {32, KeyDown},   {34, KeyF1},    {40, KeyF1},
        {41, KeyDown},   {43, KeyLeft},     {46, KeyLeft},   {48, KeyDown},  {49, KeyRight},
        {53, KeyRight},  {54, KeyDown},     {70, KeyDown},   {71, KeyEscape}, {80, KeyEscape},
    };
    for (const Case& c : cases) {
        HeadlessInput(Click(1, c.column));
        PumpInput(0);
        QueueKey(KeyDown);
        EXPECT_EQ(WaitForCommand(), c.command) << "column " << c.column;
        // A click that chose a command drops the key of its pass.
        EXPECT_FALSE(KeyWaiting()) << "column " << c.column;
    }
}

TEST_F(CommandLoop, ClicksOnRow1Act) {
    Start(NumberedLines(100));
    Do(Xterm::PageDown);
    Do(Click(1, 14));  // PGUP
    EXPECT_EQ(CurrentPage, 1);
    Do(Click(1, 17));  // PGDN
    EXPECT_EQ(CurrentPage, 2);
    Do(Click(1, 71));  // ESC TO END
    EXPECT_TRUE(ReaderEnded);
}

// A left press held at a cell, released at release_ms; the commands the loop
// carries out until an Up typed later, each with the clock when it came.
std::vector<std::pair<int, int64_t>> HoldAndRelease(int row, int column, int64_t release_ms) {
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    HeadlessInput("\x1b[<0;" + at + "M");                   // CSI < 0;x;y M: left press
    HeadlessInputAt(release_ms, "\x1b[<0;" + at + "m");     // CSI < 0;x;y m: its release
    HeadlessInputAt(release_ms + 1000, Xterm::Up);
    std::vector<std::pair<int, int64_t>> commands;
    for (;;) {
        const int key = WaitForCommand();
        if (key == KeyUp) return commands;
        commands.push_back({key, HeadlessClock()});
        CarryOutCommand(key);
        DrawScreen();
    }
}

TEST_F(CommandLoop, AClickHeldLikeAnOrdinaryClickActsOnce) {
    struct Case {
        const char* what;
        int row, column;
        int64_t held_ms;
        int command;
    };
    const Case cases[] = {
        {"PGDN, 125 ms", 1, 18, 125, KeyPageDown}, {"PGDN, 200 ms", 1, 18, 200, KeyPageDown},
        {"PGDN, 350 ms", 1, 18, 350, KeyPageDown}, {"the text, 200 ms", 9, 4, 200, KeyF3},
        {"the text, 3 s", 9, 4, 3000, KeyF3},  // a press on the text acts once however long
    };
    for (const Case& c : cases) {
        ResetHeadless();
        ResetReader();
        SetMouseAvailable(true);
        Start(NumberedLines(300));
        const auto commands = HoldAndRelease(c.row, c.column, HeadlessClock() + c.held_ms);
        ASSERT_EQ(commands.size(), 1u) << c.what;
        EXPECT_EQ(commands[0].first, c.command) << c.what;
        CloseFile(DocumentHandle);
    }
}

TEST_F(CommandLoop, HeldLabelRepeatsAfterATypematicDelayAboutEightTimesASecond) {
    Start(NumberedLines(1000));
    const int64_t pressed = HeadlessClock();
    const auto commands = HoldAndRelease(1, 18, pressed + 1500);
    ASSERT_GE(commands.size(), 2u);
    for (const auto& command : commands) EXPECT_EQ(command.first, KeyPageDown);
    EXPECT_LE(commands[0].second - pressed, 150);  // the press acts at once
    EXPECT_GE(commands[1].second - commands[0].second, 350);  // then the delay
    for (size_t i = 2; i < commands.size(); ++i) {
        EXPECT_GE(commands[i].second - commands[i - 1].second, 100);
        EXPECT_LE(commands[i].second - commands[i - 1].second, 200);
    }
    EXPECT_GE(commands.size(), 8u);  // 1.5 s: the press, then 1.1 s of repeats at ~8 a second
    EXPECT_LE(commands.size(), 11u);
    EXPECT_EQ(CurrentPage, static_cast<int>(commands.size()) + 1);
}

TEST_F(CommandLoop, ClicksOnTheTextSetTheMarkersInTurn) {
    Start(NumberedLines(100));
    struct Case {
        int row, column;
        int start_page, start_row, end_page, end_row;
    };
    const Case cases[] = {
        {5, 30, 1, 5, 0, 0},
        {9, 3, 1, 5, 1, 9},
        {7, 1, 1, 7, 1, 9},  // the third click sets StartMark again
    };
    for (const Case& c : cases) {
        Do(Click(c.row, c.column));
        EXPECT_EQ(CursorRow, c.row);
        EXPECT_EQ(CursorCol, c.column);
        EXPECT_EQ(Cursor().row, c.row);
        EXPECT_EQ(Cursor().column, c.column);
        EXPECT_EQ(StartPage, c.start_page);
        EXPECT_EQ(StartRow, c.start_row);
        EXPECT_EQ(EndPage, c.end_page);
        EXPECT_EQ(EndRow, c.end_row);
    }
    EXPECT_EQ(CellAt(7, 1).attribute, StartMarkColour);
    EXPECT_EQ(CellAt(9, 2).attribute, EndMarkColour);
    EXPECT_EQ(CellAt(5, 1).attribute, TextColour);
    // The markers belong to page 1: page 2 shows none.
    Do(Xterm::PageDown);
    EXPECT_EQ(CellAt(7, 1).attribute, TextColour);
    EXPECT_EQ(CellAt(9, 2).attribute, TextColour);
}

// In a terminal larger than 80 x 25 a press outside the grid does nothing:
// not ESC TO END from row 1, not a marker on row 25.
TEST_F(CommandLoop, ClicksOutsideTheGridOfALargerTerminalAreIgnored) {
    struct Case {
        int row, column, button;
    };
    const Case cases[] = {{1, 100, 0}, {1, 81, 0}, {35, 40, 0}, {26, 1, 0}, {40, 100, 2}};
    Start(NumberedLines(30));
    Do(Click(6, 2));  // StartMark, so that a right click would print
    for (const Case& c : cases) {
        Do(Click(c.row, c.column, c.button) + Xterm::Down);  // only the Down acts
        EXPECT_FALSE(ReaderEnded) << c.row << "," << c.column;
        EXPECT_EQ(StartRow, 6) << c.row << "," << c.column;
        EXPECT_EQ(EndRow, 0) << c.row << "," << c.column;
    }
    EXPECT_EQ(CursorRow, 6 + 5);
    EXPECT_TRUE(HeadlessPrinted().empty());
}

// While a terminal too small for the screen shows the notice, only Escape,
// the way out it names, does anything: keys and clicks would act unseen.
TEST_F(CommandLoop, WhileTheSmallTerminalNoticeShowsOnlyEscapeActs) {
    Start(NumberedLines(100));
    SetPresenterTerminalSize(24, 80);
    HeadlessInput(Xterm::PageDown + Xterm::Down + Xterm::F3 + Click(1, 18) + Click(5, 5) + "x" + Xterm::F1);
    HeadlessInputAt(HeadlessClock() + 1000, Xterm::Escape);
    EXPECT_EQ(WaitForCommand(), 27);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(CursorRow, 2);
    EXPECT_EQ(StartPage, 0);
}

TEST_F(CommandLoop, RightClickPrintsOnlyWithStartMarkSet) {
    Start(NumberedLines(30));
    HeadlessInput(Click(10, 40, 2));
    int key = WaitForCommand();
    EXPECT_EQ(key, KeyF2);
    EXPECT_TRUE(CarryOutCommand(key));  // no StartMark: nothing
    EXPECT_EQ(HeadlessPrinted(), "");

    Do(Xterm::Down);  // cursor to row 3: line 2
    Do(Xterm::F3);
    HeadlessInput(Click(20, 5, 2));
    key = WaitForCommand();
    ASSERT_EQ(key, KeyF2);
    HeadlessInput("x");  // the key after printing
    EXPECT_TRUE(CarryOutCommand(key));
    EXPECT_EQ(HeadlessPrinted(), "Line 2\r\n");
    EXPECT_EQ(HeadlessPrintJobs(), 1);
}

TEST_F(CommandLoop, ClickTakesPrecedenceOverTheKeyOfItsPass) {
    Start(NumberedLines(100));
    HeadlessInput(Click(6, 2));
    PumpInput(0);
    QueueKey(KeyPageDown);
    int key = WaitForCommand();
    EXPECT_EQ(key, KeyF3);
    EXPECT_FALSE(KeyWaiting());
    CarryOutCommand(key);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(StartRow, 6);
}

TEST_F(CommandLoop, TopicModeEndsOnOtherKeysAndOnAClickOnTheText) {
    // Lines 1 to 9 take 8 bytes each: line 5 begins 32 bytes into the text.
    const std::string topic = std::to_string(TextOrigin + 32);
    struct Case {
        std::string input;
        bool ends;
    };
    const Case cases[] = {
        {"a", true},          {"\r", true},        {" ", true},
        {Click(5, 5), true},  {Click(1, 75), true}, {Xterm::Escape, true},
        {Xterm::F1, false},       {Xterm::F2, false},      {Xterm::PageDown, false},
        {Xterm::Home, false},     {Xterm::End, false},     {Xterm::Right, false},
        {Xterm::Down, false},     {Xterm::F3, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Start(NumberedLines(60), topic);
        ASSERT_TRUE(TopicMode);
        Do(c.input);
        EXPECT_EQ(ReaderEnded, c.ends) << testing::PrintToString(c.input);
        if (!c.ends) {
            // Whatever the command, the screen shows the lines from the offset.
            EXPECT_NE(ScreenRow(2).find("ine 5 "), std::string::npos);
            EXPECT_EQ(ScreenRow(1).substr(59, 21), "Press any key to exit");
            CloseFile(DocumentHandle);
        }
    }
}

TEST_F(CommandLoop, TopicModeShiftsAndMovesTheCursor) {
    Start(NumberedLines(60), std::to_string(TextOrigin + 32));
    Do(Xterm::Right);
    Do(Xterm::Down);
    EXPECT_EQ(FirstColumn, 2);
    EXPECT_EQ(CursorRow, 3);
    EXPECT_EQ(ScreenRow(2).substr(0, 6), "ine 5 ");
    EXPECT_FALSE(ReaderEnded);
}

TEST_F(CommandLoop, ResizeDrawsAgainWithoutEndingTopicMode) {
    Start(NumberedLines(60), std::to_string(TextOrigin + 32));
    NoteResize();
    int key = WaitForCommand();
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(CarryOutCommand(key));
    EXPECT_FALSE(ReaderEnded);
}

TEST_F(CommandLoop, EscapePutsBackTheScreenAndEndsWithCode0) {
    ASSERT_TRUE(SetTextMode(40, 25));
    SetScreenColour(30);
    Start(NumberedLines(60));
    HeadlessInput(Xterm::PageDown + Xterm::F3 + Xterm::Escape);
    EXPECT_EQ(RunCommandLoop(), 0);
    EXPECT_TRUE(ReaderEnded);
    // The geometry and the screen colour found at start are back.
    int mode = 0, page = 0, page_bytes = 0, rows = 0, columns = 0;
    GetVideoState(mode, page, page_bytes, rows, columns);
    EXPECT_EQ(columns, 40);
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(GetScreenColour(), 30);
    // The document file is closed.
    EXPECT_EQ(FilePos(DocumentHandle), -1);
    // The pointer is the plain one again (black on light grey) and shown.
    EXPECT_EQ(MouseScreenMask(), 0x00FF);
    EXPECT_EQ(MouseCursorMask(), 0x7000);
    EXPECT_TRUE(MousePointerShown());
    EXPECT_FALSE(CarryOutCommand(KeyPageDown));  // nothing runs once the reader has ended
}

TEST_F(CommandLoop, EndOfInputEndsTheReader) {
    Start(NumberedLines(10));
    HeadlessEndOfInput();
    EXPECT_EQ(RunCommandLoop(), 0);
    EXPECT_TRUE(ReaderEnded);
}

}  // namespace
