// The help screen (cell for cell, closed by a key or a left click) and the
// go-to-page prompt (its box, the numbers it takes, reading forward).
#include "expected_help.h"
#include "input/input.h"
#include "loop_fixture.h"

namespace {

class HelpGoTo : public ReaderTest {
protected:
    static std::string FirstLineOfPage(int page) {
        return "Line " + std::to_string(24 * (page - 1) + 1) + " ";
    }
};


TEST_F(HelpGoTo, HelpScreenCellForCellInMonochrome) {
    HeadlessSetMonitorKind(1);
    Start(NumberedLines(60));
    ASSERT_EQ(BarColour, 112);
    ASSERT_EQ(TextColour, 7);
    RecordFrames();
    HeadlessInput("q");
    EXPECT_TRUE(CarryOutCommand(KeyF1));

    const Frame* help = nullptr;
    for (const Frame& frame : RecordedFrames)
        if (frame.Row(1).substr(34, 4) == "HELP") help = &frame;
    ASSERT_NE(help, nullptr) << "the help screen was never shown";
    const std::vector<std::string> expected = ExpectedHelpRows();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(help->Row(row), expected[row - 1]) << "row " << row;
        for (int column = 1; column <= 80; ++column) {
            const bool frame_cell = row == 1 || row == 25 || column == 1 || column == 80;
            ASSERT_EQ(help->At(row, column).attribute, frame_cell ? 112 : 7) << row << "," << column;
        }
    }
    // The longest line ends in column 78.
    EXPECT_EQ(help->At(8, 78).character, '.');
}

TEST_F(HelpGoTo, HelpClosedByAKeyDrawsThePageAgain) {
    Start(NumberedLines(60));
    Do(Xterm::PageDown);
    Do(Xterm::F1 + "q");
    EXPECT_FALSE(KeyWaiting());  // the key that closed the help did nothing else
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(ScreenRow(1).substr(0, 4), "KIVO");
    EXPECT_EQ(ScreenRow(1).substr(54, 7), "PAGE:2/");
    EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 25 ");
}

TEST_F(HelpGoTo, HelpClosedByALeftClickThatIsNotTakenAgain) {
    Start(NumberedLines(60));
    HeadlessInput(Xterm::F1);
    ASSERT_EQ(WaitForCommand(), KeyF1);
    HeadlessInput(Click(10, 10));
    CarryOutCommand(KeyF1);
    EXPECT_EQ(ScreenRow(1).substr(0, 4), "KIVO");
    // The command loop's next poll sees no click: no marker is set.
    HeadlessInput(Xterm::Down);
    EXPECT_EQ(WaitForCommand(), KeyDown);
    EXPECT_EQ(StartPage, 0);
}

TEST_F(HelpGoTo, GoToPageTakesTheNumberTyped) {
    struct Case {
        std::string typed;
        int page, last_page;
    };
    const Case cases[] = {
        {"12\r", 12, 12},    // read forward from LastPage 3
        {"5\x1b", 5, 5},     // Escape does not cancel
        {"2\r", 2, 3},       // a known page
        {"\r", 3, 3},        // the untouched field
        {"1 2\r", 1, 3},     // digits up to the first other character
        {"2x\r", 2, 3},
        {"0\r", 3, 3},
        {"-2\r", 3, 3},
        {"27\r", 3, 3},      // above the page count
        {"26\r", 26, 26},    // the last page of the count
        {"12345\r", 3, 3},   // 1235: the fifth digit replaces the fourth
    };
    for (const Case& c : cases) {
        SetUp();
        Start(NumberedLines(26 * 24));
        Do(Xterm::PageDown);
        Do(Xterm::PageDown);
        ASSERT_EQ(LastPage, 3);
        Do(Xterm::F5 + c.typed);
        EXPECT_EQ(CurrentPage, c.page) << testing::PrintToString(c.typed);
        EXPECT_EQ(LastPage, c.last_page) << testing::PrintToString(c.typed);
        EXPECT_EQ(ScreenRow(2).substr(0, FirstLineOfPage(c.page).size()), FirstLineOfPage(c.page));
        EXPECT_EQ(ScreenRow(11).find("Go to"), std::string::npos) << "the box is gone";
        CloseFile(DocumentHandle);
    }
}

TEST_F(HelpGoTo, ReadingForwardRecordsEveryPageAndEndGoesThere) {
    Start(NumberedLines(26 * 24));
    Do(Xterm::PageDown);
    Do(Xterm::PageDown);
    Do(Xterm::F5 + "12\r");
    ASSERT_EQ(CurrentPage, 12);
    ASSERT_EQ(PageStarts.size(), 12u);
    // Line n starts at TextOrigin + the bytes of lines 1 to n - 1.
    int64_t at = TextOrigin;
    for (int line = 1, page = 1; page <= 12; ++line) {
        if (line % 24 == 1) {
            EXPECT_EQ(PageStart(page), at) << "page " << page;
            ++page;
        }
        at += static_cast<int64_t>(("Line " + std::to_string(line) + "\r\n").size());
    }
    Do(Xterm::Home);
    Do(Xterm::End);
    EXPECT_EQ(CurrentPage, 12);
    EXPECT_EQ(ScreenRow(2).substr(0, 9), "Line 265 ");
    Do(Xterm::F5 + "4\r");
    EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 73 ");
}

TEST_F(HelpGoTo, GoToPageBoxAndFieldAsTyped) {
    Start(NumberedLines(30));
    HeadlessInput(Xterm::F5 + "12345\r");
    CarryOutCommand(WaitForCommand());
    // The box stays until the loop draws the page again.
    EXPECT_EQ(ScreenRow(10).substr(24, 31), BoxRow('\xC9', 29, '\xCD', '\xBB'));
    EXPECT_EQ(ScreenRow(11).substr(24, 31), "\xBA  Go to what page ? 1235     \xBA");
    EXPECT_EQ(ScreenRow(12).substr(24, 31), BoxRow('\xC8', 29, '\xCD', '\xBC'));
    for (int row = 10; row <= 12; ++row) {
        for (int column = 25; column <= 55; ++column)
            ASSERT_EQ(CellAt(row, column).attribute, BarColour) << row << "," << column;
        EXPECT_EQ(CellAt(row, 24).attribute, TextColour);
        EXPECT_EQ(CellAt(row, 56).attribute, TextColour);
    }
}

TEST_F(HelpGoTo, AClickWhileThePageNumberIsTypedIsNotTakenAfterwards) {
    Start(NumberedLines(100));
    HeadlessInput(Xterm::F5);
    ASSERT_EQ(WaitForCommand(), KeyF5);
    HeadlessInput(Click(6, 6) + "3\r");
    CarryOutCommand(KeyF5);
    EXPECT_EQ(CurrentPage, 3);
    HeadlessInput(Xterm::Down);
    EXPECT_EQ(WaitForCommand(), KeyDown);
    EXPECT_EQ(StartPage, 0);
}

TEST_F(HelpGoTo, GoToPageStopsAtTheEndOfTheText) {
    Start(NumberedLines(5 * 24));  // five pages, page count 26
    Do(Xterm::F5 + "20\r");
    EXPECT_EQ(CurrentPage, 5);
    EXPECT_EQ(LastPage, 5);
    EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 97 ");
}

TEST_F(HelpGoTo, GoToPageWithoutTheDocumentFileStaysOnBlankPage1) {
    SetDocumentFields("    TEST.EXE", "  26");
    StartReader(dir.path() + "/MISSING.EXE", "");
    Do(Xterm::F5 + "12\r");
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(LastPage, 1);
    EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
}

TEST_F(HelpGoTo, TopicModeAnswersThePromptAndStays) {
    Start(NumberedLines(60), std::to_string(TextOrigin + 32));  // from line 5
    HeadlessInput(Xterm::F5 + "2\r");
    CarryOutCommand(WaitForCommand());
    EXPECT_EQ(ScreenRow(11).substr(27, 22), "Go to what page ? 2   ");
    EXPECT_FALSE(ReaderEnded);
    DrawScreen();
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(ScreenRow(2).substr(0, 7), "Line 5 ");
    // F1 shows no help in TopicMode.
    HeadlessInput(Xterm::F1);
    EXPECT_EQ(WaitForCommand(), KeyF1);
    CarryOutCommand(KeyF1);
    EXPECT_EQ(ScreenRow(1).substr(0, 4), "KIVO");
    EXPECT_FALSE(ReaderEnded);
}

}  // namespace
