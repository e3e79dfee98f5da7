// Pop-ups of kivopop in a real pseudo-terminal over a program's screen:
// the picker (its box, order, scrolling, the keys that open), the reading
// loop (pages, the shift, clicks on the bar, help, markers kept into the
// next pop-up, printing to a private CUPS queue) and the screen put back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cp437.h"
#include "cups_fixture.h"
#include "key_strings.h"
#include "prerequisites.h"
#include "expected_help.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "utf8_text_table.h"
#include "text_helpers.h"

namespace {

std::string LineText(const std::string& file, int n) { return file + " line " + std::to_string(n); }

std::string Lines(const std::string& file, int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += LineText(file, n) + "\r\n";
    return text;
}

// The cell's character; a cell never written and a no-break space are blanks.
char32_t Glyph(const ScreenCell& cell) {
    const char32_t shown = cell.text.empty() ? U' ' : cell.text[0];
    return shown == U'\u00a0' ? U' ' : shown;
}

// True when the screen shows these CP437 characters from (row, column) on.
bool Shows(const PtyScreen& screen, int row, int column, const std::string& cp437) {
    for (size_t i = 0; i < cp437.size(); ++i) {
        char32_t expected = Cp437ToUnicode(static_cast<uint8_t>(cp437[i]));
        if (expected == U'\u00a0') expected = U' ';
        if (Glyph(screen.Cell(row, column + static_cast<int>(i))) != expected) return false;
    }
    return true;
}

// The same, waited for: a frame can reach the terminal in several reads.
bool ShowsSoon(PtyScreen& screen, int row, int column, const std::string& cp437) {
    return screen.WaitFor([&] { return Shows(screen, row, column, cp437); });
}

// A cell's attribute, waited for.
bool AttributeSoon(PtyScreen& screen, int row, int column, int attribute) {
    return screen.WaitFor([&] { return screen.Cell(row, column).Attribute() == attribute; });
}

class PopUpE2e : public testing::Test {
protected:
    // Starts the host in the test's directory; waits for the program's screen.
    void StartHost(const std::map<std::string, std::string>& env = {}, int rows = 25,
                   int columns = 80) {
        PtyOptions options;
        options.rows = rows;
        options.columns = columns;
        // kivopop running a program of rows "Program row n" with its cursor
        // on row 5, column 10, which ends on the first byte it is given.
        options.argv = {BinaryPath("kivopop"), "sh", "-c",
                        "stty raw -echo; printf '\\033[H\\033[2J'; i=1; while [ $i -le 25 ]; do "
                        "printf '\\033[%d;1HProgram row %d' $i $i; i=$((i+1)); done; "
                        "printf '\\033[5;10H'; dd bs=1 count=1 >/dev/null 2>&1"};
        options.cwd = dir_.path();
        options.env = env;
        screen_ = std::make_unique<PtyScreen>(options);
        ASSERT_TRUE(screen_->WaitForText(25, 1, "Program row 25"));
    }
    // Alt-R; waits for the picker's box (its double corner, or the single one
    // of the DEC line-drawing set in a locale that is not UTF-8).
    void PopUp() {
        screen_->Send(Xterm::AltR);
        ASSERT_TRUE(screen_->WaitFor([&] {
            const char32_t corner = Glyph(screen_->Cell(2, 62));
            return corner == U'\u2554' || corner == U'\u250c';
        })) << screen_->RowText(2);
    }
    // Alt-R, the name that many rows down, Enter; waits for the pop-up's bar.
    void Open(int downs, const std::string& first_line) {
        PopUp();
        std::string keys;
        for (int i = 0; i < downs; ++i) keys += Xterm::Down;
        screen_->Send(keys + "\r");
        ASSERT_TRUE(screen_->WaitForText(1, 1, "KIVPOP")) << screen_->RowText(1);
        if (!first_line.empty()) {
            ASSERT_TRUE(screen_->WaitForText(2, 1, first_line)) << screen_->RowText(2);
        }
    }
    // The interrupted program's screen and cursor, exactly as before: every
    // cell's character and attribute.
    void ExpectProgramScreenBack() {
        PtyScreen& screen = *screen_;
        const bool back = screen.WaitFor([&] {
            for (int row = 1; row <= 25; ++row) {
                if (!Shows(screen, row, 1, Padded("Program row " + std::to_string(row), 80))) return false;
                for (int column = 1; column <= 80; ++column)
                    if (screen.Cell(row, column).Attribute() != 7) return false;
            }
            return screen.CursorRow() == 5 && screen.CursorColumn() == 10;
        });
        ASSERT_TRUE(back) << screen.RowText(1) << "\n" << screen.RowText(2) << "\ncursor "
                          << screen.CursorRow() << "," << screen.CursorColumn();
    }
    void Quit() {
        screen_->Send("q");
        EXPECT_EQ(screen_->WaitExit(), 0);
    }

    TempDir dir_;
    std::unique_ptr<PtyScreen> screen_;
};

TEST_F(PopUpE2e, ThreeFilesInTheirOrderAndEscapePutsTheScreenBack) {
    for (const char* name : {"ZZ.TXT", "A.TXT", "README"}) dir_.Write(name, "text\r\n");
    StartHost();
    PopUp();
    PtyScreen& screen = *screen_;
    const std::string frame_top = "\xC9" + std::string(12, '\xCD') + "\xBB";
    const std::string frame_bottom = "\xC8" + std::string(12, '\xCD') + "\xBC";
    const char* names[] = {"A.TXT       ", "README      ", "ZZ.TXT      "};
    ASSERT_TRUE(screen.WaitFor([&] { return Shows(screen, 6, 62, frame_bottom); }));
    EXPECT_TRUE(ShowsSoon(screen, 2, 62, frame_top));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ShowsSoon(screen, 3 + i, 62, std::string("\xBA") + names[i] + "\xBA")) << screen.RowText(3 + i);
    EXPECT_TRUE(ShowsSoon(screen, 7, 62, std::string(14, ' '))) << "nothing below the box";
    EXPECT_TRUE(ShowsSoon(screen, 2, 1, "Program row 2 ")) << "the program's screen around the box";
    // Colours: the frame dark grey on cyan, the highlight light grey on blue,
    // the other names black on light grey.
    EXPECT_TRUE(AttributeSoon(screen, 2, 62, 56));
    EXPECT_TRUE(AttributeSoon(screen, 3, 63, 23));
    EXPECT_TRUE(AttributeSoon(screen, 4, 63, 112));

    // Down on the third name changes nothing.
    screen.Send(Xterm::Down + Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(5, 63).Attribute() == 23; }));
    screen.Send(Xterm::Down);
    screen.Settle();
    EXPECT_EQ(screen.Cell(5, 63).Attribute(), 23);
    EXPECT_EQ(screen.Cell(4, 63).Attribute(), 112);
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, FortyFilesScrollInABoxOfRows2To18) {
    for (int i = 1; i <= 40; ++i) dir_.Write((i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT", "x\r\n");
    StartHost();
    PopUp();
    PtyScreen& screen = *screen_;
    ASSERT_TRUE(screen.WaitFor([&] { return Shows(screen, 18, 62, "\xC8"); }));
    EXPECT_TRUE(ShowsSoon(screen, 17, 63, "F15.TXT "));
    EXPECT_FALSE(Shows(screen, 19, 62, "\xC8"));
    screen.Send(Xterm::PageDown + Xterm::PageDown + Xterm::End);
    ASSERT_TRUE(screen.WaitFor([&] { return Shows(screen, 17, 63, "F40.TXT ") && screen.Cell(17, 63).Attribute() == 23; }))
        << screen.RowText(17);
    EXPECT_TRUE(ShowsSoon(screen, 3, 63, "F26.TXT "));
    screen.Send("\r");
    ASSERT_TRUE(screen.WaitForText(2, 1, "x "));
    EXPECT_TRUE(screen.WaitForText(1, 1, "KIVPOP"));
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, EnterF1AndTheSpaceBarOpenTheHighlightedFile) {
    for (int i = 1; i <= 6; ++i) dir_.Write("FILE" + std::to_string(i) + ".TXT", Lines("File" + std::to_string(i), 3));
    StartHost();
    struct Case {
        std::string keys;
        const char* first_line;
    };
    const Case cases[] = {
        {Xterm::Down + Xterm::Down + Xterm::Down + Xterm::Down + "\r", "File5 line 1"},
        {Xterm::F1, "File1 line 1"},
        {Xterm::Down + " ", "File2 line 1"},
    };
    PtyScreen& screen = *screen_;
    for (const Case& c : cases) {
        PopUp();
        screen.Send(c.keys);
        ASSERT_TRUE(screen.WaitForText(2, 1, std::string(c.first_line) + " ")) << c.first_line;
        EXPECT_TRUE(screen.WaitForText(1, 1, "KIVPOP     PGUP, PGDN, HOME, END, F1=HELP, Left, Right"));
        EXPECT_TRUE(screen.WaitForText(1, 57, "PAGE: 1       ESC TO END"));
        screen.Send(Xterm::Escape);
        ExpectProgramScreenBack();
    }
    Quit();
}

TEST_F(PopUpE2e, AReadOnlyFileOfThirtyLinesMakesTwoPagesAndF5DoesNothing) {
    // Read-only: the pop-up only reads, so the file opens all the same.
    ASSERT_EQ(chmod(dir_.Write("THIRTY.TXT", Lines("Thirty", 30)).c_str(), 0444), 0);
    StartHost();
    Open(0, "Thirty line 1 ");
    PtyScreen& screen = *screen_;
    screen.Send(Xterm::PageDown);
    ASSERT_TRUE(screen.WaitForText(1, 57, "PAGE: 2 "));
    EXPECT_TRUE(screen.WaitForText(2, 1, "Thirty line 25 "));
    EXPECT_TRUE(ShowsSoon(screen, 7, 1, "Thirty line 30 "));
    for (int row = 8; row <= 25; ++row) EXPECT_TRUE(ShowsSoon(screen, row, 1, std::string(80, ' '))) << row;
    // A further PgDn and F5 change nothing; Up shows that both were taken.
    screen.Send(Xterm::PageDown + Xterm::F5 + "7\r" + Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_TRUE(ShowsSoon(screen, 2, 1, "Thirty line 25 "));
    EXPECT_TRUE(screen.WaitForText(1, 57, "PAGE: 2 "));
    EXPECT_FALSE(Shows(screen, 11, 28, "Go to")) << "no go-to-page box";
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, ALongLineIsCutAt128AndTheShiftStopsAt48) {
    std::string line;
    for (int i = 0; i < 200; ++i) line += static_cast<char>('A' + i % 26);
    dir_.Write("LONG.TXT", line + "\r\nafter\r\n");
    StartHost();
    Open(0, line.substr(0, 80));
    PtyScreen& screen = *screen_;
    EXPECT_TRUE(ShowsSoon(screen, 3, 1, Padded(line.substr(128), 80)));
    EXPECT_TRUE(ShowsSoon(screen, 4, 1, "after "));
    std::string rights;
    for (int i = 0; i < 47; ++i) rights += Xterm::Right;
    screen.Send(rights);
    ASSERT_TRUE(screen.WaitFor([&] { return Shows(screen, 2, 1, line.substr(47, 80)); })) << screen.RowText(2);
    EXPECT_TRUE(ShowsSoon(screen, 3, 1, Padded(line.substr(175), 80)));
    // Right at 48 changes nothing; the Down after it shows it was taken.
    screen.Send(Xterm::Right + Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_TRUE(ShowsSoon(screen, 2, 1, line.substr(47, 80)));
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, ClicksOnTheCommandBar) {
    dir_.Write("SIXTY.TXT", Lines("Sixty", 60));
    StartHost();
    Open(0, "Sixty line 1 ");
    PtyScreen& screen = *screen_;
    screen.Send(Xterm::PageDown);
    ASSERT_TRUE(screen.WaitForText(1, 57, "PAGE: 2 "));
    // Column 11 lies just left of PGUP: nothing; the Down after it is taken.
    screen.Click(1, 11);
    screen.Send(Xterm::Down);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_TRUE(screen.WaitForText(1, 57, "PAGE: 2 "));
    screen.Click(1, 12);
    ASSERT_TRUE(screen.WaitForText(1, 57, "PAGE: 1 "));
    EXPECT_TRUE(screen.WaitForText(2, 1, "Sixty line 1 "));
    screen.Click(1, 71);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, HelpScreenAndBack) {
    dir_.Write("A.TXT", Lines("A", 40));
    StartHost();
    Open(0, "A line 1 ");
    PtyScreen& screen = *screen_;
    screen.Send(Xterm::F1);
    const std::vector<std::string> expected = ExpectedPopUpHelpRows();
    ASSERT_TRUE(screen.WaitFor([&] {
        for (int row = 1; row <= 25; ++row)
            if (!Shows(screen, row, 1, expected[static_cast<size_t>(row - 1)])) return false;
        return true;
    })) << screen.RowText(1) << "\n" << screen.RowText(3);
    screen.Click(10, 10);  // a left click closes it
    ASSERT_TRUE(screen.WaitForText(2, 1, "A line 1 "));
    EXPECT_TRUE(screen.WaitForText(1, 1, "KIVPOP"));
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

// The pop-up decides for each file from its first 64 KiB: a text of today
// shows as characters (tabs to columns of 8, wide characters in two cells),
// a PC text glyph for glyph as before, in a UTF-8 locale and in C. An
// ill-formed byte after the first 64 KiB does not change the decision.
TEST_F(PopUpE2e, EachFileShowsAsItsKindOfText) {
    const std::string wide = "\xe4\xb8\xad";
    dir_.Write("A.TXT", "Caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d 5 \xe2\x82\xac\n\tTab\n" + wide + "x\n" +
                            std::string(70000, 'y') + "\xff\n");
    dir_.Write("B.TXT", "Caf\x82 \xc9\xcd\xbb\r\n\tTab\r\n");
    struct Case {
        const char* locale;
        int downs;
        std::vector<std::string> rows;  // the starts of rows 2, 3 and 4
    } cases[] = {
        {"C.UTF-8", 0, {"Caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d 5 \xe2\x82\xac ", "        Tab ", wide + " x "}},
        {"C", 0, {"Cafe ?q? 5 ? ", "        Tab ", "??x "}},
        {"C.UTF-8", 1, {"Caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xe2\x97\x8bTab ", "    "}},
    };
    for (const Case& c : cases) {
        StartHost({{"LANG", c.locale}, {"LC_ALL", c.locale}});
        Open(c.downs, "");
        PtyScreen& screen = *screen_;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const int row = static_cast<int>(i) + 2;
            EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(row).rfind(c.rows[i], 0) == 0; }))
                << c.locale << " file " << c.downs << " row " << row << ": " << screen.RowText(row);
        }
        screen.Send(Xterm::Escape);
        ExpectProgramScreenBack();
        Quit();
    }
}

// Every kind of line of a text of today, row by row, in the pop-up's rows
// of 128 columns, in a UTF-8 locale and in C.
TEST_F(PopUpE2e, Utf8TextRowByRow) {
    const std::vector<Row> rows = KindsOfLines(false);
    dir_.Write("U.TXT", TextOf(rows));
    for (const char* locale : {"C.UTF-8", "C"}) {
        StartHost({{"LANG", locale}, {"LC_ALL", locale}});
        Open(0, "");
        PtyScreen& screen = *screen_;
        const bool utf8 = std::string(locale) == "C.UTF-8";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i == 24) screen.Send(Xterm::PageDown);
            const int row = static_cast<int>(i % 24) + 2;
            EXPECT_TRUE(RowStartsWith(screen, row, utf8 ? rows[i].utf8 : rows[i].seven))
                << locale << " row " << row << ": " << screen.RowText(row);
        }
        screen.Send(Xterm::Escape);
        ExpectProgramScreenBack();
        Quit();
    }
}

TEST_F(PopUpE2e, NoControlByteOfAFileReachesTheTerminal) {
    const std::string hostile = "\x1b[2J\x1b[31mRED\x07\x1b]0;title\x07\x9b" "5n\x0e" "end";
    dir_.Write("EVIL.TXT", hostile + "\r\nnext\r\n");
    for (const char* locale : {"C.UTF-8", "C"}) {
        StartHost({{"LANG", locale}, {"LC_ALL", locale}});
        Open(0, "");
        PtyScreen& screen = *screen_;
        ASSERT_TRUE(screen.WaitForText(3, 1, "next ")) << locale;
        // In UTF-8 every byte shows as its CP437 glyph; in C as a stand-in.
        if (std::string(locale) == "C.UTF-8") {
            EXPECT_TRUE(ShowsSoon(screen, 2, 1, hostile));
        }
        for (const std::string& sequence :
             {std::string("\x1b[2J\x1b[31mRED"), std::string("\x1b]0;title"), std::string("\x07"),
              std::string("\x0e"), std::string("\x9b")})
            EXPECT_EQ(screen.Output().find(sequence), std::string::npos) << locale;
        screen.Send(Xterm::Escape);
        ExpectProgramScreenBack();
        Quit();
    }
}

TEST_F(PopUpE2e, ALargerTerminalShowsThePopUpAtItsTopLeft) {
    dir_.Write("A.TXT", Lines("A", 40));
    StartHost({}, 30, 100);
    Open(0, "A line 1 ");
    PtyScreen& screen = *screen_;
    EXPECT_TRUE(screen.WaitForText(1, 71, "ESC TO END"));
    EXPECT_TRUE(ShowsSoon(screen, 25, 1, "A line 24 "));
    // A click on the label at column 71 ends the pop-up.
    screen.Click(1, 75);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpE2e, AnEmptyDirectorySaysSo) {
    StartHost();
    PopUp();
    PtyScreen& screen = *screen_;
    ASSERT_TRUE(screen.WaitFor([&] { return Shows(screen, 3, 62, "\xBA  No files  \xBA"); }));
    screen.Send("\r");
    ExpectProgramScreenBack();
    Quit();
}

class PopUpPrintingE2e : public PopUpE2e {
protected:
    void SetUp() override {
        REQUIRE_OR_SKIP(cups_.available(), "no CUPS scheduler: " + cups_.why_unavailable());
        dir_.Write("A.TXT", Lines("A", 30));
        dir_.Write("B.TXT", Lines("B", 30));
        StartHost(cups_.Environment());
    }
    // Markers on rows 2 and 4 of A.TXT, Escape; then B.TXT shows them.
    void MarkInAThenOpenB() {
        PtyScreen& screen = *screen_;
        Open(0, "A line 1 ");
        screen.Send(Xterm::F3 + Xterm::Down + Xterm::Down + Xterm::F4);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 5 && screen.Cell(4, 2).bg == 4; }));
        screen.Send(Xterm::Escape);
        ExpectProgramScreenBack();
        Open(1, "B line 1 ");
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 5 && screen.Cell(4, 2).bg == 4; }))
            << "the markers of the last pop-up";
    }
    std::string WaitPrinted() {
        std::string printed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((printed = cups_.Printed(500)).empty() && std::chrono::steady_clock::now() < deadline)
            screen_->Settle(std::chrono::milliseconds(50));
        return printed;
    }
    CupsFixture cups_;
};

TEST_F(PopUpPrintingE2e, MarkersSetInOneFilePrintAnothersRows) {
    MarkInAThenOpenB();
    PtyScreen& screen = *screen_;
    screen.Send(Xterm::F2);
    EXPECT_EQ(WaitPrinted(), "B line 1\r\nB line 2\r\nB line 3\r\n");
    screen.Click(20, 40);  // a left click ends the wait after printing
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 7 && screen.Cell(4, 2).bg == 7; }))
        << "the markers are cleared";
    EXPECT_TRUE(screen.WaitForText(2, 1, "B line 1 "));
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

TEST_F(PopUpPrintingE2e, PrinterNotReadyAClickSendsAnyway) {
    MarkInAThenOpenB();
    PtyScreen& screen = *screen_;
    cups_.StopQueue();
    screen.Send(Xterm::F2);
    const std::string message = "Printer not ready. Correct and press any key.";
    ASSERT_TRUE(screen.WaitForText(11, 18, message)) << screen.RowText(11);
    EXPECT_TRUE(ShowsSoon(screen, 10, 15, "\xC9" + std::string(49, '\xCD') + "\xBB"));
    screen.Click(20, 40);  // the lines are sent regardless
    screen.Settle();
    EXPECT_TRUE(screen.WaitForText(11, 18, message)) << "the box stays until the next key or click";
    screen.Send("k");
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 7 && Shows(screen, 11, 1, "B line 10 "); }))
        << screen.RowText(11);
    cups_.StartQueue();
    EXPECT_EQ(cups_.Printed(), "B line 1\r\nB line 2\r\nB line 3\r\n");
    screen.Send(Xterm::Escape);
    ExpectProgramScreenBack();
    Quit();
}

}  // namespace
