// The reader's commands in a real pseudo-terminal: paging, the sideways
// shift, clicks on the command bar and on the text, the markers, the help
// screen, the go-to-page prompt, the topic view and the exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cp437.h"
#include "document_builder.h"
#include "document_layout.h"
#include "expected_help.h"
#include "key_strings.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {

// The document's lines: "Line 1 of the text", ...
constexpr char LineForm[] = "Line %d of the text";


// The cell's character; a cell never written and a no-break space are blanks.
char32_t Glyph(const ScreenCell& cell) {
    const char32_t shown = cell.text.empty() ? U' ' : cell.text[0];
    return shown == U'\u00a0' ? U' ' : shown;
}

// True when the row shows these CP437 characters from column 1 on.
bool RowShows(const PtyScreen& screen, int row, const std::string& cp437) {
    for (size_t i = 0; i < cp437.size(); ++i) {
        char32_t expected = Cp437ToUnicode(static_cast<uint8_t>(cp437[i]));
        if (expected == U'\u00a0') expected = U' ';
        if (Glyph(screen.Cell(row, static_cast<int>(i) + 1)) != expected) return false;
    }
    return true;
}

class ReaderCommandsE2e : public testing::Test {
protected:
    // Starts a document of count numbered lines; waits for its first page.
    PtyScreen* Run(int count, const std::string& argument = "") {
        const std::string path = WriteDocument(dir_.path(), "DOC.EXE", "  26", NumberedLines(count, LineForm));
        PtyOptions options;
        options.argv = {path};
        if (!argument.empty()) options.argv.push_back(argument);
        options.cwd = dir_.path();
        // No print spooler answers: printing meets "not ready".
        options.env["CUPS_SERVER"] = dir_.path() + "/no-scheduler";
        options.env["PRINTER"] = "none";
        screen_ = std::make_unique<PtyScreen>(options);
        if (argument.empty())
            EXPECT_TRUE(screen_->WaitForText(2, 1, NumberedLine(LineForm, 1))) << screen_->RowText(2);
        else
            EXPECT_TRUE(screen_->WaitForText(1, 60, "Press any key to exit")) << screen_->RowText(1);
        return screen_.get();
    }
    bool ShowsPage(int page) {
        return screen_->WaitForText(1, 55, "PAGE:" + std::to_string(page) + "/  26") &&
               screen_->WaitForText(2, 1, NumberedLine(LineForm, 24 * (page - 1) + 1) + " ");
    }
    void ExpectExitRestoresTerminal() {
        EXPECT_EQ(screen_->WaitExit(), 0);
        screen_->Settle(std::chrono::milliseconds(100));
        EXPECT_FALSE(screen_->AltScreen());
        EXPECT_TRUE(screen_->CursorVisible());
        EXPECT_FALSE(screen_->MouseReporting());
    }

    TempDir dir_;
    std::unique_ptr<PtyScreen> screen_;
};

TEST_F(ReaderCommandsE2e, PagingKeysAndThePageDisplay) {
    PtyScreen& screen = *Run(100);
    struct Case {
        const std::string* key;
        int page;
    };
    const Case cases[] = {
        {&Xterm::PageDown, 2}, {&Xterm::PageDown, 3}, {&Xterm::PageUp, 2},   {&Xterm::Home, 1},
        {&Xterm::End, 3},      {&Xterm::PageDown, 4}, {&Xterm::PageDown, 5}, {&Xterm::PageDown, 5},
        {&Xterm::PageUp, 4},   {&Xterm::End, 5},
    };
    for (const Case& c : cases) {
        screen.Send(*c.key);
        ASSERT_TRUE(ShowsPage(c.page)) << screen.RowText(1) << "\n" << screen.RowText(2);
    }
    EXPECT_TRUE(screen.WaitForRow(5, Padded(NumberedLine(LineForm, 100)))) << screen.RowText(5);
    EXPECT_TRUE(screen.WaitForRow(6, Padded(""))) << screen.RowText(6);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, ShiftStopsAtColumn176) {
    std::string line;
    for (int i = 0; i < 128; ++i) line += static_cast<char>('a' + i % 26);
    const std::string path = WriteDocument(dir_.path(), "DOC.EXE", "  26", line + "\r\n");
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir_.path();
    screen_ = std::make_unique<PtyScreen>(options);
    PtyScreen& screen = *screen_;
    ASSERT_TRUE(screen.WaitForText(2, 1, line.substr(0, 80)));

    std::string rights;
    for (int i = 0; i < 49; ++i) rights += Xterm::Right;
    screen.Send(rights);
    ASSERT_TRUE(screen.WaitForText(2, 1, line.substr(49) + " ")) << screen.RowText(2);  // FirstColumn 50
    rights.clear();
    for (int i = 0; i < 127; ++i) rights += Xterm::Right;  // 175 in all, then one more
    screen.Send(rights);
    ASSERT_TRUE(screen.WaitFor([&] { return RowShows(screen, 2, std::string(80, ' ')); }));
    // 48 to the left from 176 show position 128 in column 1 (from 177 they
    // would show a blank).
    std::string lefts;
    for (int i = 0; i < 48; ++i) lefts += Xterm::Left;
    screen.Send(lefts);
    ASSERT_TRUE(screen.WaitForText(2, 1, line.substr(127) + " "))
        << screen.RowText(2);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, ClicksOnTheCommandBar) {
    PtyScreen& screen = *Run(100);
    screen.Send(Xterm::PageDown + Xterm::PageDown);
    ASSERT_TRUE(ShowsPage(3));
    screen.Click(1, 14);  // PGUP
    ASSERT_TRUE(ShowsPage(2));
    screen.Click(1, 15);  // between labels
    screen.Settle();
    EXPECT_TRUE(ShowsPage(2));
    EXPECT_FALSE(screen.Exited());
    screen.Click(1, 71);  // ESC TO END
    ExpectExitRestoresTerminal();
}

// A click as made by hand, the button down for 200 ms, pages once.
TEST_F(ReaderCommandsE2e, AClickHeldAsByHandPagesOnce) {
    PtyScreen& screen = *Run(200);
    screen.Press(1, 18);  // PGDN
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the button held
    screen.Release(1, 18);
    ASSERT_TRUE(ShowsPage(2)) << screen.RowText(1);
    // Down moves the cursor once everything before it was served.
    screen.Send(Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_TRUE(ShowsPage(2)) << screen.RowText(1);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

// A button held on a label repeats it after a typematic delay, as a held
// key does, and stops when it is let go.
TEST_F(ReaderCommandsE2e, AButtonHeldOnALabelRepeatsUntilReleased) {
    PtyScreen& screen = *Run(2400);  // 100 pages: the repeats never reach the last
    const auto page_shown = [&] { return std::atoi(screen.RowText(1).substr(59).c_str()); };
    screen.Press(1, 18);  // PGDN, held
    ASSERT_TRUE(screen.WaitFor([&] { return page_shown() >= 4; })) << screen.RowText(1);
    screen.Release(1, 18);
    // A repeat read in the pass under way when the button was let go may
    // still come; none comes after it.
    screen.Settle(std::chrono::milliseconds(300));
    const int page = page_shown();
    screen.Settle(std::chrono::milliseconds(600));  // longer than the repeat delay
    EXPECT_EQ(page_shown(), page) << screen.RowText(1);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

// rxvt-unicode reports motion with no button as 32, which reads as "left":
// after a click, moving the pointer presses nothing, and Escape still ends.
TEST_F(ReaderCommandsE2e, RxvtMotionAfterAClickPressesNothing) {
    PtyScreen& screen = *Run(200);
    screen.Click(1, 18);  // PGDN
    ASSERT_TRUE(ShowsPage(2));
    for (const char* motion : {"\x1b[<32;18;1M", "\x1b[<32;30;10M", "\x1b[<32;18;1M", "\x1b[<32;72;1M"})
        screen.Send(motion);  // CSI < 32;x;y M: rxvt-unicode's motion report
    screen.Send(Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    screen.Settle(std::chrono::milliseconds(600));  // longer than a held button's repeat delay
    EXPECT_TRUE(ShowsPage(2)) << screen.RowText(1);
    EXPECT_EQ(screen.Cell(10, 1).bg, 7) << "no marker";
    EXPECT_FALSE(screen.Exited());
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

// alacritty sends two wheel reports for one notch: one notch, one page.
TEST_F(ReaderCommandsE2e, OneWheelNotchPagesOnce) {
    PtyScreen& screen = *Run(200);
    screen.Send("\x1b[<65;40;10M\x1b[<65;40;10M");  // CSI < 65;x;y M twice: wheel down
    ASSERT_TRUE(ShowsPage(2)) << screen.RowText(1);
    screen.Send(Xterm::Down);  // served after the notch
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_TRUE(ShowsPage(2)) << screen.RowText(1);
    screen.Send("\x1b[<64;40;10M\x1b[<64;40;10M");  // wheel up, twice for one notch
    ASSERT_TRUE(ShowsPage(1)) << screen.RowText(1);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, ClicksOnTheTextSetTheMarkers) {
    PtyScreen& screen = *Run(100);
    screen.Click(5, 30);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(5, 1).bg == 5; })) << "StartMark";
    EXPECT_EQ(screen.Cell(5, 1).fg, 0);
    EXPECT_EQ(Glyph(screen.Cell(5, 1)), U'L');
    screen.Click(9, 40);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(9, 2).bg == 4; })) << "EndMark";
    EXPECT_EQ(screen.Cell(9, 2).fg, 0);
    EXPECT_EQ(screen.Cell(5, 1).bg, 5);
    EXPECT_EQ(screen.Cell(9, 1).bg, 7);
    EXPECT_TRUE(screen.WaitForCursor(9, 40)) << screen.CursorRow() << "," << screen.CursorColumn();
    // The markers belong to page 1.
    screen.Send(Xterm::PageDown);
    ASSERT_TRUE(ShowsPage(2));
    EXPECT_TRUE(screen.WaitFor([&] { return screen.Cell(5, 1).bg == 7; })) << screen.Cell(5, 1).bg;
    EXPECT_TRUE(screen.WaitFor([&] { return screen.Cell(9, 2).bg == 7; })) << screen.Cell(9, 2).bg;
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, RightClickPrintsOnlyWithStartMarkSet) {
    PtyScreen& screen = *Run(30);
    ASSERT_TRUE(screen.WaitForRow(11, Padded(NumberedLine(LineForm, 10)))) << screen.RowText(11);
    screen.Click(12, 30, 2);
    screen.Settle();
    EXPECT_EQ(screen.RowText(11), Padded(NumberedLine(LineForm, 10)));  // nothing happened

    screen.Send(Xterm::F3);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 5; }));
    screen.Click(12, 30, 2);
    // No spooler answers: the box, then a key sends, one more draws the page.
    ASSERT_TRUE(screen.WaitForText(11, 18, "Printer not ready. Correct and press any key."))
        << screen.RowText(11);
    screen.Send("a");
    screen.Send("b");
    ASSERT_TRUE(screen.WaitForText(11, 1, NumberedLine(LineForm, 10) + " "));
    EXPECT_EQ(screen.Cell(2, 1).bg, 7) << "printing clears the markers";
    EXPECT_FALSE(screen.Exited());
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, HelpScreenCellForCellClosedByKeyAndByClick) {
    PtyScreen& screen = *Run(100);
    const std::vector<std::string> rows = ExpectedHelpRows();

    screen.Send(Xterm::PageDown);
    ASSERT_TRUE(ShowsPage(2));
    for (int closing = 0; closing < 2; ++closing) {
        screen.Send(Xterm::F1);
        // A frame can reach the terminal in several reads: wait for all of it.
        EXPECT_TRUE(screen.WaitFor([&] {
            for (int row = 1; row <= 25; ++row)
                if (!RowShows(screen, row, rows[row - 1])) return false;
            return true;
        }));
        for (int row = 1; row <= 25; ++row)
            EXPECT_TRUE(RowShows(screen, row, rows[row - 1])) << "row " << row << ": " << screen.RowText(row);
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (row == 1 && column == 10) continue;  // the mouse pointer
                const bool frame = row == 1 || row == 25 || column == 1 || column == 80;
                const ScreenCell cell = screen.Cell(row, column);
                ASSERT_EQ(cell.bg, frame ? 1 : 7) << row << "," << column;
                ASSERT_EQ(cell.fg, frame ? 15 : 0) << row << "," << column;
            }
        }
        if (closing == 0)
            screen.Send("q");
        else
            screen.Click(10, 10);
        ASSERT_TRUE(ShowsPage(2)) << screen.RowText(1);
        // The whole page, down to its last row, replaces the help.
        ASSERT_TRUE(screen.WaitForRow(25, Padded(NumberedLine(LineForm, 48)))) << screen.RowText(25);
    }
    // The click that closed the help set no marker.
    screen.Settle();
    EXPECT_EQ(screen.Cell(10, 1).bg, 7);
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

TEST_F(ReaderCommandsE2e, GoToPageReadsForward) {
    PtyScreen& screen = *Run(26 * 24);
    screen.Send(Xterm::PageDown + Xterm::PageDown);
    ASSERT_TRUE(ShowsPage(3));
    screen.Send(Xterm::F5);
    ASSERT_TRUE(screen.WaitForText(11, 28, "Go to what page ? "));
    screen.Send("12\r");
    ASSERT_TRUE(ShowsPage(12)) << screen.RowText(1);
    // The box is gone.
    EXPECT_TRUE(screen.WaitForRow(11, Padded(NumberedLine(LineForm, 24 * 11 + 10)))) << screen.RowText(11);
    screen.Send(Xterm::Home);
    ASSERT_TRUE(ShowsPage(1));
    screen.Send(Xterm::End);
    ASSERT_TRUE(ShowsPage(12));
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

// A text of several read-ahead blocks: pages reached by reading forward,
// by seeks back into the bytes read and far outside them, and paging on
// from a seek, each whole from its first row to its last.
TEST_F(ReaderCommandsE2e, FarPagesOfALongTextBackAndForth) {
    constexpr int Pages = 400;
    const std::string path = WriteDocument(dir_.path(), "LONG.EXE", " 400", NumberedLines(Pages * 24, LineForm));
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir_.path();
    PtyScreen screen(options);
    const auto shows = [&](int page) {
        return screen.WaitForText(1, 55, "PAGE:" + std::to_string(page) + "/ 400") &&
               screen.WaitForText(2, 1, NumberedLine(LineForm, 24 * (page - 1) + 1) + " ") &&
               screen.WaitForText(25, 1, NumberedLine(LineForm, 24 * page) + " ");
    };
    ASSERT_TRUE(shows(1)) << screen.RowText(1);
    struct Step {
        std::string keys;
        int page;
    };
    const Step steps[] = {
        {Xterm::F5 + "350\r", 350},  // read forward through every block
        {Xterm::PageUp, 349},          // back among the bytes read
        {Xterm::Home, 1},            // far outside them
        {Xterm::F5 + "300\r", 300},  // a known page, outside again
        {Xterm::PageDown + Xterm::PageDown, 302},   // paging on from there
        {Xterm::End, 350},
        {Xterm::PageDown, 351},
    };
    for (const Step& step : steps) {
        screen.Send(step.keys);
        ASSERT_TRUE(shows(step.page)) << step.page << ": " << screen.RowText(1) << " / " << screen.RowText(2);
    }
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
}

TEST_F(ReaderCommandsE2e, TopicViewEndsOnALetterAndOnAClickOnTheText) {
    const std::string offset = std::to_string(TextOrigin + static_cast<int64_t>(NumberedLines(4, LineForm).size()));
    for (int by_click = 0; by_click < 2; ++by_click) {
        PtyScreen& screen = *Run(60, offset);
        ASSERT_TRUE(screen.WaitForRow(2, Padded(NumberedLine(LineForm, 5)))) << screen.RowText(2);
        screen.Send(Xterm::PageDown);  // does nothing here
        screen.Settle();
        EXPECT_FALSE(screen.Exited());
        EXPECT_EQ(screen.RowText(2), Padded(NumberedLine(LineForm, 5)));
        if (by_click)
            screen.Click(6, 20);
        else
            screen.Send("x");
        ExpectExitRestoresTerminal();
    }
}

TEST_F(ReaderCommandsE2e, EscapeGivesBackTheMainScreenAndStatus0) {
    PtyScreen& screen = *Run(30);
    EXPECT_TRUE(screen.AltScreen());
    EXPECT_TRUE(screen.MouseReporting());
    screen.Send(Xterm::Escape);
    ExpectExitRestoresTerminal();
}

}  // namespace
