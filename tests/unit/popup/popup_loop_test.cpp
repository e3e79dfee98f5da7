// The one reading loop in its two settings: each case runs as a document
// and as a pop-up on the same text and says what each must show. Then what
// only a pop-up has: state kept from one pop-up to the next, the file it
// cannot open, markers naming pages the file does not have, and a whole
// pop-up from the picker to Escape.
#include "expected_help.h"
#include "input/input.h"
#include "popup_fixture.h"
#include "popup_settings.h"

namespace {

constexpr Reading Both[] = {Reading::Document, Reading::PopUp};

// A line of 200 characters, "0123456789" over and over, then numbered lines.
std::string LongLine() {
    // Only the 200 characters are built here; callers append the line end and what follows. The
    // character at offset n is the digit n % 10, so a view shifted wrongly by one column shows:
    // offset 47 gives '7' and offset 46 gives '6'.
    std::string line;
    for (int i = 0; i < 200; ++i) line += static_cast<char>('0' + i % 10);
    return line;
}

// The command bar of a setting with its page display for page.
std::string BarRow(Reading reading, int page) {
    const ReadingSettings& settings =
        reading == Reading::Document ? DocumentSettings : PopUpSettings;
    std::string bar = settings.bar_text;
    std::string display = settings.page_label + std::to_string(page);
    // The same count is expected whatever the length of the text: the callers use texts of 100 and
    // of 60 lines.
    if (settings.page_count_shown) display += "/  26";
    // Padding to the full width makes the replacement below overwrite the whole field, so nothing
    // of the bar's own text shows behind a short number.
    display.resize(settings.page_display_width, ' ');
    // Columns count from 1 and string offsets from 0, hence the 1 taken off. The replaced stretch
    // is as long as the display, so the bar keeps its length.
    return bar.replace(settings.page_display_column - 1u, display.size(), display);
}

class ReadingLoop : public BothReadings {};

TEST_F(ReadingLoop, CommandsInBothSettings) {
    struct Outcome {
        int page, last_page, first_column;
        std::string row2;  // what screen row 2 starts with
        bool ended;
        size_t keys_left;  // typed keys the commands left unread
    };
    struct Case {
        const char* what;
        std::string text;
        std::string keys;  // typed before each command is carried out
        // Counted in commands, not keys: the F5 case types three keys but carries out one command,
        // which in a document takes the other two as its answer.
        int commands;
        Outcome outcome[2];  // document, pop-up
    };
    // The long line fills two rows, 128 and 72 characters, so row 2 of the screen shows its first
    // piece.
    const std::string long_text = LongLine() + "\r\n" + NumberedLines(10);
    // The last shift is the row length less the 80 columns shown, plus nothing: 256 - 80 = 176 for
    // a document and 128 - 80 = 48 for a pop-up. At 176 the document is past the 128 characters of
    // the piece and shows blanks. End goes to the last page read so far, which is page 3 here,
    // though 100 lines fill five pages.
    const Case cases[] = {
        {"paging over known pages", NumberedLines(100), Xterm::PageDown + Xterm::PageDown + Xterm::PageUp, 3,
         {{2, 3, 1, "Line 25 ", false, 0}, {2, 3, 1, "Line 25 ", false, 0}}},
        {"Home and End", NumberedLines(100), Xterm::PageDown + Xterm::PageDown + Xterm::Home + Xterm::End, 4,
         {{3, 3, 1, "Line 49 ", false, 0}, {3, 3, 1, "Line 49 ", false, 0}}},
        {"Right 200 times stops at the last shift", long_text, Repeat(Xterm::Right, 200), 200,
         {{1, 1, 176, std::string(80, ' '), false, 0},
          {1, 1, 48, LongLine().substr(47, 80), false, 0}}},
        {"Left after the last shift", long_text, Repeat(Xterm::Right, 200) + Xterm::Left, 201,
         {{1, 1, 175, std::string(80, ' '), false, 0},
          {1, 1, 47, LongLine().substr(46, 80), false, 0}}},
        {"F5 asks for a page only in a document", NumberedLines(100), Xterm::F5 + "3\r", 1,
         {{3, 3, 1, "Line 49 ", false, 0}, {1, 1, 1, "Line 1 ", false, 2}}},
        {"Escape ends the loop; only a document clears the screen", NumberedLines(30), Xterm::Escape, 1,
         {{1, 1, 1, std::string(80, ' '), true, 0}, {1, 1, 1, "Line 1 ", true, 0}}},
    };
    for (const Case& c : cases) {
        for (Reading reading : Both) {
            const Outcome& expected = c.outcome[reading == Reading::Document ? 0 : 1];
            StartAs(reading, c.text);
            HeadlessInput(c.keys);
            // The keys are all queued beforehand, so the loop is bounded by the number of
            // commands. It also stops once the reader has ended, as after Escape.
            for (int i = 0; i < c.commands && !ReaderEnded; ++i) CarryOutCommand(WaitForCommand());
            // After Escape the screen itself is under test, cleared or left standing, so it must
            // not be drawn again.
            if (!ReaderEnded) DrawScreen();
            const std::string where = std::string(c.what) + " as " + ReadingName(reading);
            EXPECT_EQ(CurrentPage, expected.page) << where;
            EXPECT_EQ(LastPage, expected.last_page) << where;
            EXPECT_EQ(FirstColumn, expected.first_column) << where;
            EXPECT_EQ(ScreenRow(2).substr(0, expected.row2.size()), expected.row2) << where;
            EXPECT_EQ(ReaderEnded, expected.ended) << where;
            // Counting takes the leftover keys out as well, so none reaches the next reading. In a
            // pop-up F5 leaves "3" and Enter, which makes 2.
            size_t left = 0;
            while (TakeKey() != 0) ++left;
            EXPECT_EQ(left, expected.keys_left) << where;
        }
    }
}

TEST_F(ReadingLoop, RowsAreAsLongAsTheSettingSays) {
    for (Reading reading : Both) {
        StartAs(reading, LongLine() + "\r\nnext\r\n");
        const size_t length = reading == Reading::Document ? 256 : 128;
        for (const std::string& row : PageLines) EXPECT_EQ(row.size(), length) << ReadingName(reading);
        // The line is cut at 128 characters in both: 128 and 72.
        EXPECT_EQ(PageLines[0].substr(0, 128), LongLine().substr(0, 128));
        // The 72 characters left over are followed by blanks up to the row length: 184 blanks in a
        // document, 56 in a pop-up. The 256 blanks added are enough for both before the cut.
        EXPECT_EQ(PageLines[1], (LongLine().substr(128) + std::string(256, ' ')).substr(0, length));
        // The two pieces of the long line take screen rows 2 and 3, which puts the next line of
        // the text on row 4.
        EXPECT_EQ(ScreenRow(4).substr(0, 5), "next ") << ReadingName(reading);
    }
}

TEST_F(ReadingLoop, CommandBarAndPageDisplay) {
    for (Reading reading : Both) {
        StartAs(reading, NumberedLines(100));
        EXPECT_EQ(ScreenRow(1), BarRow(reading, 1)) << ReadingName(reading);
        // Three times PgDn from page 1 gives page 4, still short of the fifth and last page of 100
        // lines.
        for (int i = 0; i < 3; ++i) Do(Xterm::PageDown);
        EXPECT_EQ(ScreenRow(1), BarRow(reading, 4)) << ReadingName(reading);
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(CellAt(1, column).attribute, BarColour) << ReadingName(reading) << column;
    }
    // The pop-up's display: "PAGE: " and the number from column 57, no count.
    EXPECT_EQ(ScreenRow(1).substr(56, 14), "PAGE: 4       ");
    // This holds only because the pop-up is the last reading in Both; its bar is still on the
    // screen.
    EXPECT_EQ(ScreenRow(1).substr(0, 12), "KIVPOP     P");
}

// A left click on row 1 with Down typed in the same pass: the label's key,
// or Down where the click selects nothing.
TEST_F(ReadingLoop, ClicksOnTheCommandBarInBothSettings) {
    struct Case {
        int column;
        int command[2];  // document, pop-up
    };
    // The columns are chosen at the edges of the labels. The first label answers in columns 11 to
    // 14 of the document's bar and 12 to 15 of the pop-up's, so 11 and 15 each select it in one
    // setting only, while 10 and 16 select nothing in either.
    const Case cases[] = {
        {10, {KeyDown, KeyDown}},         {11, {KeyPageUp, KeyDown}},   {12, {KeyPageUp, KeyPageUp}},
        {14, {KeyPageUp, KeyPageUp}},     {15, {KeyDown, KeyPageUp}},   {16, {KeyDown, KeyDown}},
        {17, {KeyPageDown, KeyDown}},     {18, {KeyPageDown, KeyPageDown}},
        {20, {KeyPageDown, KeyPageDown}}, {21, {KeyDown, KeyPageDown}}, {22, {KeyDown, KeyDown}},
        {23, {KeyHome, KeyDown}},         {24, {KeyHome, KeyHome}},     {27, {KeyDown, KeyHome}},
        {28, {KeyDown, KeyDown}},         {29, {KeyEnd, KeyDown}},      {30, {KeyEnd, KeyEnd}},
        {32, {KeyDown, KeyEnd}},          {33, {KeyDown, KeyDown}},     {34, {KeyF1, KeyDown}},
        {35, {KeyF1, KeyF1}},             {41, {KeyDown, KeyF1}},       {42, {KeyDown, KeyDown}},
        {43, {KeyLeft, KeyDown}},         {44, {KeyLeft, KeyLeft}},     {47, {KeyDown, KeyLeft}},
        {48, {KeyDown, KeyDown}},         {49, {KeyRight, KeyDown}},    {50, {KeyRight, KeyRight}},
        {54, {KeyDown, KeyRight}},        {55, {KeyDown, KeyDown}},     {70, {KeyDown, KeyDown}},
        {71, {KeyEscape, KeyEscape}},     {80, {KeyEscape, KeyEscape}},
    };
    for (Reading reading : Both) {
        StartAs(reading, NumberedLines(30));
        for (const Case& c : cases) {
            HeadlessInput(Click(1, c.column));
            // The click is taken in before Down is queued, so WaitForCommand finds both waiting
            // and its answer shows which one wins.
            PumpInput(0);
            QueueKey(KeyDown);
            EXPECT_EQ(WaitForCommand(), c.command[reading == Reading::Document ? 0 : 1])
                << "column " << c.column << " as " << ReadingName(reading);
            // Where the click wins, Down is still queued and would answer for the next column.
            while (TakeKey() != 0) {
            }
        }
    }
}

// Input typed one step a polling pass, so that a click and a key come in
// passes of their own.
TEST_F(ReadingLoop, WaitsThatAClickEndsInOneSettingOnly) {
    struct Case {
        const char* what;
        bool printer_ready;
        std::vector<std::string> steps;
        size_t steps_left[2];  // document, pop-up
    };
    // The steps left tell which input ended a wait. In the first case the pop-up stops at the
    // click and leaves "" and "k", while the document reads on through "k". In the second the
    // pop-up leaves only "j" and the document uses all four steps.
    const Case cases[] = {
        {"printed, then a click", true, {"", Click(6, 6), "", "k"}, {0, 2}},
        {"not ready: a click sends, a key redraws", false, {Click(6, 6), "", "k", "j"}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (Reading reading : Both) {
            StartAs(reading, NumberedLines(30));
            HeadlessSetPrinterReady(c.printer_ready);
            StartPage = EndPage = 1;
            StartRow = 3;
            EndRow = 4;
            // The printed text grows from pass to pass; only what comes after this length belongs
            // to the present one.
            const size_t printed = HeadlessPrinted().size();
            TypeOneStepAPass(c.steps);
            CarryOutCommand(KeyF2);
            const std::string where = std::string(c.what) + " as " + ReadingName(reading);
            EXPECT_EQ(HeadlessPrinted().substr(printed), "Line 2\r\nLine 3\r\n") << where;
            EXPECT_EQ(InputSteps.size(), c.steps_left[reading == Reading::Document ? 0 : 1]) << where;
            // TypeOneStepAPass keeps the current backend as the one to call through to. With the
            // stepping backend still installed, the next call would keep that one, and its Present
            // would call itself without end.
            InstallBackend(SteppedFrom);
            HeadlessSetPrinterReady(true);
        }
    }
}

TEST_F(ReadingLoop, AClickOnTheBarOutsideTheLabelsEndsOnlyThePopUpsWait) {
    for (Reading reading : Both) {
        StartAs(reading, NumberedLines(30));
        // Column 16 lies outside every label in both bars.
        TypeOneStepAPass({Click(1, 16), "", "x"});
        // The pop-up's wait returns 0, which is no command, and leaves the later steps untyped.
        // The document ignores the click and waits on until "x".
        EXPECT_EQ(WaitForCommand(), reading == Reading::Document ? 'x' : 0) << ReadingName(reading);
        InstallBackend(SteppedFrom);
    }
}

TEST_F(ReadingLoop, HelpScreenCellForCell) {
    for (Reading reading : Both) {
        StartAs(reading, NumberedLines(60));
        Do(Xterm::PageDown);
        RecordFrames();
        // The key that ends the help is typed ahead, because the test gets control back only when
        // the command returns.
        HeadlessInput("q");
        CarryOutCommand(KeyF1);
        const Frame* help = nullptr;
        // The last matching frame wins. The loop variable is a reference, so the pointer kept
        // leads to the recorded frame itself and not to a copy that ends with the loop.
        for (const Frame& frame : RecordedFrames)
            if (frame.Row(1).substr(34, 4) == "HELP") help = &frame;
        ASSERT_NE(help, nullptr) << ReadingName(reading);
        const std::vector<std::string> expected =
            reading == Reading::Document ? ExpectedHelpRows() : ExpectedPopUpHelpRows();
        // Screen rows count from 1, the expected rows from 0.
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(help->Row(row), expected[row - 1]) << "row " << row << " " << ReadingName(reading);
        // The longest line ends in column 78 of the document's, 62 of the pop-up's.
        if (reading == Reading::Document)
            EXPECT_EQ(help->At(8, 78).character, '.');
        else
            EXPECT_EQ(help->At(15, 62).character, '.');
        InstallBackend(RecordedBackend);
        // Afterwards the same page again under the setting's bar.
        DrawScreen();
        EXPECT_EQ(ScreenRow(1), BarRow(reading, 2)) << ReadingName(reading);
        EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 25 ") << ReadingName(reading);
    }
}

class PopUpReading : public BothReadings {};

TEST_F(PopUpReading, ThirtyLinesMakeTwoPages) {
    StartAs(Reading::PopUp, NumberedLines(30));
    Do(Xterm::PageDown);
    EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 25 ");
    EXPECT_EQ(ScreenRow(7).substr(0, 8), "Line 30 ");
    for (int row = 8; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
    // PgDn on the last page changes nothing, neither the page nor the page count reached.
    Do(Xterm::PageDown);
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(LastPage, 2);
    EXPECT_EQ(ScreenRow(1).substr(56, 14), "PAGE: 2       ");
}

TEST_F(PopUpReading, EscapeEmptiesThePageButLeavesTheScreen) {
    StartAs(Reading::PopUp, NumberedLines(30));
    Do(Xterm::Escape);
    EXPECT_TRUE(ReaderEnded);
    // The rows lose their text while the screen keeps what was last drawn, so the checks below
    // must run without another DrawScreen.
    for (const std::string& row : PageLines) EXPECT_TRUE(row.empty());
    EXPECT_EQ(ScreenRow(1).substr(0, 6), "KIVPOP");
    EXPECT_EQ(ScreenRow(3).substr(0, 7), "Line 2 ");
    EXPECT_FALSE(MousePointerShown());
}

TEST_F(PopUpReading, MarkersAndClickToggleLastIntoTheNextPopUpTheRestStartsAgain) {
    dir.Write("B.TXT", "Bee 1\r\nBee 2\r\nBee 3\r\nBee 4\r\n");
    StartAs(Reading::PopUp, NumberedLines(100));
    // The cursor starts on row 2: F3 marks the start there, two times Down leads to row 4, and F4
    // marks the end. The click then moves the start to row 10, which leaves it below the end.
    Do(Xterm::F3);
    Do(Xterm::Down);
    Do(Xterm::Down);
    Do(Xterm::F4);
    Do(Click(10, 5));  // StartMark again, on row 10; the next click sets EndMark
    // Page and shift are moved away from 1 so that their return to 1 in the next pop-up can be
    // seen.
    Do(Xterm::PageDown);
    Do(Xterm::Right);
    Do(Xterm::Escape);
    ASSERT_TRUE(ReaderEnded);
    ASSERT_EQ(ClickToggle, 1);

    PopUpOn("B.TXT");
    EXPECT_FALSE(ReaderEnded);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(LastPage, 1);
    EXPECT_EQ(FirstColumn, 1);
    EXPECT_EQ(CursorRow, 2);
    EXPECT_EQ(CursorCol, 1);
    EXPECT_EQ(ScreenRow(2).substr(0, 6), "Bee 1 ");
    EXPECT_EQ(StartPage, 1);
    EXPECT_EQ(StartRow, 10);
    EXPECT_EQ(EndPage, 1);
    EXPECT_EQ(EndRow, 4);
    EXPECT_EQ(CellAt(10, 1).attribute, StartMarkColour);
    EXPECT_EQ(CellAt(4, 2).attribute, EndMarkColour);
    EXPECT_EQ(ClickToggle, 1);
    Do(Click(5, 1));  // the toggle went on: EndMark
    EXPECT_EQ(EndRow, 5);
    EXPECT_EQ(StartRow, 10);
    HeadlessInput("x");
    // The start on row 10 lies after the end on row 5, and the rows between are still printed from
    // top to bottom: row 5 is "Bee 4", rows 6 to 10 are blank, six lines in all.
    CarryOutCommand(KeyF2);
    // Rows 4 to 9 of the new file: its last line and blank rows.
    EXPECT_EQ(HeadlessPrinted(), "Bee 4\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(PopUpReading, AFileThatCannotBeOpenedShowsBlankPages) {
    StartAs(Reading::PopUp, NumberedLines(30));
    Do(Xterm::Escape);
    PopUpOn("NOSUCH.TXT");
    EXPECT_EQ(DocumentHandle, -1);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
    Do(Xterm::PageDown);
    // With nothing to read there is no second page to go to, but the loop keeps running until
    // Escape.
    EXPECT_EQ(CurrentPage, 1);
    Do(Xterm::Escape);
    EXPECT_TRUE(ReaderEnded);
}

TEST_F(PopUpReading, MarkersOnPagesTheFileDoesNotReach) {
    struct Case {
        const char* what;
        int file_lines;
        std::string printed;
        int last_page;
    };
    std::string to_the_end;
    for (int n = 2; n <= 30; ++n) to_the_end += "Line " + std::to_string(n) + "\r\n";
    for (int n = 0; n < 18; ++n) to_the_end += "\r\n";
    const Case cases[] = {
        {"pages past the end of the text send nothing", 30, to_the_end, 2},
        {"a page not reached yet is read forward to", 100,
         [] {
             std::string lines;
             for (int n = 2; n <= 73; ++n) lines += "Line " + std::to_string(n) + "\r\n";
             return lines;
         }(),
         4},
    };
    for (const Case& c : cases) {
        SetUp();
        StartAs(Reading::PopUp, NumberedLines(100));
        for (int i = 0; i < 3; ++i) Do(Xterm::PageDown);
        // Set in a text of 100 lines, the marker outlives this pop-up and may name a page the next
        // file lacks.
        Do(Xterm::F4);  // page 4, row 2
        Do(Xterm::Escape);
        dir.Write("OTHER.TXT", NumberedLines(c.file_lines));
        PopUpOn("OTHER.TXT");
        Do(Xterm::Down);
        Do(Xterm::F3);  // page 1, row 3
        HeadlessInput("x");
        CarryOutCommand(KeyF2);
        EXPECT_EQ(HeadlessPrinted(), c.printed) << c.what;
        // Printing reads ahead, which raises LastPage, but the reader stays on its own page; the
        // redraw below shows that page's text again.
        EXPECT_EQ(CurrentPage, 1) << c.what;
        EXPECT_EQ(LastPage, c.last_page) << c.what;
        EXPECT_EQ(StartPage, 0) << c.what;
        DrawScreen();
        EXPECT_EQ(ScreenRow(2).substr(0, 7), "Line 1 ") << c.what;
        CloseFile(DocumentHandle);
        DocumentHandle = -1;
        TearDown();
    }
}

TEST_F(PopUpReading, AWholePopUpFromThePickerToEscape) {
    dir.Write("A.TXT", NumberedLines(30));
    dir.Write("B.TXT", "Bee\r\n");
    StartPopUpReader();
    // Down to B.TXT, Enter; PgDn does nothing on one page; a click on the
    // bar's ESC TO END.
    TypeOneStepAPass({Xterm::Down, "\r", Xterm::PageDown, Click(1, 75)});
    // Recording starts on top of the stepping backend, so putting back SteppedFrom afterwards
    // removes both at once.
    RecordFrames();
    RunPopUp();
    InstallBackend(SteppedFrom);
    // Steps left over would mean that the pop-up ended before the click on the bar.
    EXPECT_TRUE(InputSteps.empty());
    const Frame* reading = nullptr;
    for (const Frame& frame : RecordedFrames)
        if (frame.Row(1).substr(0, 6) == "KIVPOP") reading = &frame;
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->Row(2).substr(0, 4), "Bee ");
    EXPECT_TRUE(ReaderEnded);
    EXPECT_EQ(DocumentHandle, -1);
    EXPECT_TRUE(MousePointerShown());
    EXPECT_EQ(MouseCursorMask(), 0x7000);  // the pointer given back: black on light grey
}

TEST_F(PopUpReading, EscapeInThePickerReadsNothing) {
    dir.Write("A.TXT", NumberedLines(30));
    StartPopUpReader();
    HeadlessInput(Xterm::Escape);
    RunPopUp();
    EXPECT_EQ(DocumentHandle, -1);
    EXPECT_NE(ScreenRow(1).substr(0, 6), "KIVPOP");
    // The picker's list is still on the screen, as no reading was drawn over it.
    EXPECT_EQ(ScreenRow(3).substr(62, 12), "A.TXT       ");
}

}  // namespace
