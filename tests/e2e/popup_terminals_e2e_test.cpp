// kivopop in the terminals it meets: the keys and answers each one sends
// (one table, key_strings.h) played by the harness where the terminal
// does what libvterm does not: xterm's Meta with the eighth bit, GNU
// screen's held Esc, the kitty keyboard protocol, answers that come late.
#include <gtest/gtest.h>
#include <vterm.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "popup_host_fixture.h"
#include "prerequisites.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

// The program's last word on a private mode: 'h' set, 'l' reset, 0 none.
char LastModeWord(const std::string& output, const std::string& mode) {
    const std::string on = "\x1b[?" + mode + "h", off = "\x1b[?" + mode + "l";
    const size_t set = output.rfind(on), reset = output.rfind(off);
    if (set == std::string::npos && reset == std::string::npos) return 0;
    if (reset == std::string::npos) return 'h';
    if (set == std::string::npos) return 'l';
    return set > reset ? 'h' : 'l';
}

// Alt-R as Debian's xterm sends it: ESC r once the program set
// metaSendsEscape, else the letter with the eighth bit set.
std::string XtermAltR(const PtyScreen& screen, bool utf8) {
    const TerminalForms& xterm = TerminalNamed("xterm");
    if (LastModeWord(screen.Output(), "1036") == 'h') return xterm.alt_r;
    return utf8 ? xterm.alt_r_eight_bit : xterm.alt_r_eight_bit_c;
}

// The harness answers the start's questions as the named terminal does,
// once they were asked; the cursor stands at the top.
void AnswerStart(PtyScreen& screen, const TerminalForms& terminal) {
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[c") != std::string::npos; }, Long));
    screen.Send(terminal.alt_screen_mode + terminal.meta_mode + terminal.keyboard_flags + "\x1b[1;1R" +
                terminal.device_attributes);
}

// The pop-up from xterm's Alt-R and left, then xterm's answer to the status
// question kivopop asks after it (the harness answers nothing here), so that
// kivopop's end later need not wait for it.
void PopUpAndLeaveInXterm(PtyScreen& screen, bool utf8, const std::string& before) {
    const size_t asked_from = screen.Output().size();
    PopUpAndLeave(screen, XtermAltR(screen, utf8), before);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[5n", asked_from) != std::string::npos; }, Long));
    screen.Send("\x1b[0n");
}

// kivopop started under the harness's terminal answering as the named one
// does, up to the shell's prompt.
void StartUnder(PtyScreen& screen, const char* terminal) {
    AnswerStart(screen, TerminalNamed(terminal));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
}

TEST(PopUpTerminals, AltRInXtermWhoseMetaSetsTheEighthBit) {
    struct Case {
        const char* locale;
        bool utf8;
    };
    const Case cases[] = {{"C.UTF-8", true}, {"C", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        PtyOptions options = Kivopop({});
        options.env["LANG"] = c.locale;
        options.answers = false;
        PtyScreen screen(options);
        ASSERT_NO_FATAL_FAILURE(StartUnder(screen, "xterm"));
        ASSERT_TRUE(screen.WaitForCursor(3, 3, Long));
        const std::string before = screen.Snapshot();
        PopUpAndLeaveInXterm(screen, c.utf8, before);
        // The shell's own reset of the mode: Alt-R still pops up.
        screen.Send("printf '\\033[?1036l\\033[?1039l'; echo done\r");
        ASSERT_TRUE(screen.WaitForText(4, 1, "done", Long));
        ASSERT_TRUE(screen.WaitForCursor(5, 3, Long));
        EXPECT_TRUE(screen.WaitFor([&] { return LastModeWord(screen.Output(), "1036") == 'h'; }, Long))
            << "Meta sends ESC again";
        PopUpAndLeaveInXterm(screen, c.utf8, screen.Snapshot());
        // At the end the terminal's own setting comes back.
        screen.Send("exit\r");
        EXPECT_EQ(screen.WaitExit(Long), 0);
        EXPECT_EQ(LastModeWord(screen.Output(), "1036"), 'l');
        EXPECT_EQ(LastModeWord(screen.Output(), "1039"), 'l');
    }
}

TEST(PopUpTerminals, MetaModeIsLeftAloneWhereTheTerminalHasItOnOrDoesNotSay) {
    for (const TerminalForms& terminal : TerminalKeyForms) {
        if (terminal.meta_mode == TerminalNamed("xterm").meta_mode) continue;
        SCOPED_TRACE(terminal.name);
        PtyOptions options = Kivopop({"/bin/sh", "-c", "exit 3"});
        options.answers = false;
        PtyScreen screen(options);
        AnswerStart(screen, terminal);
        EXPECT_EQ(screen.WaitExit(Long), 3);
        EXPECT_EQ(LastModeWord(screen.Output(), "1036"), 0);
    }
}

// Answers that come after the start went on are taken out of the keys
// whenever they come; the child's own question still gets its answer.
// A kivopop for every terminal runs at once, so that one wait of more
// than 3 s makes the cursor report late in every row.
TEST(PopUpTerminals, LateAnswersNeverReachTheShell) {
    std::vector<std::unique_ptr<PtyScreen>> screens;
    for (size_t row = 0; row < std::size(TerminalKeyForms); ++row) {
        PtyOptions options = Kivopop({});
        options.answers = false;
        screens.push_back(std::make_unique<PtyScreen>(options));
    }
    for (size_t row = 0; row < screens.size(); ++row) {
        const TerminalForms& terminal = TerminalKeyForms[row];
        PtyScreen& screen = *screens[row];
        SCOPED_TRACE(terminal.name);
        // No answer in time: the shell starts all the same.
        ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
        screen.Send("stty -echo; cat -v\r");
        ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 4; }, Long));
        screen.Settle(std::chrono::milliseconds(100));
        // The answers, one by one, the cursor report more than 3 s late.
        screen.Send(terminal.alt_screen_mode);
        screen.Send(terminal.meta_mode + terminal.keyboard_flags);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    for (size_t row = 0; row < screens.size(); ++row) {
        const TerminalForms& terminal = TerminalKeyForms[row];
        PtyScreen& screen = *screens[row];
        SCOPED_TRACE(terminal.name);
        screen.Send("\x1b[1;1R");
        screen.Send(terminal.device_attributes + "x\r");
        ASSERT_TRUE(screen.WaitForText(4, 1, "x", Long));
        EXPECT_EQ(screen.RowText(4).substr(0, 2), "x ") << screen.RowText(4);
        screen.Send("\x1b[7;9R\r");  // an answer kivopop did not ask for: the child's
        EXPECT_TRUE(screen.WaitForText(5, 1, "^[[7;9R", Long)) << screen.RowText(5);
    }
}

// A terminal that never answers the status question asked after a pop-up
// holds kivopop's end back only for the moment it waits, and the terminal
// is put back all the same.
TEST(PopUpTerminals, AStatusQuestionNeverAnsweredHoldsTheEndBackOnlyAMoment) {
    PtyOptions options = Kivopop({});
    options.answers = false;
    PtyScreen screen(options);
    ASSERT_NO_FATAL_FAILURE(StartUnder(screen, "xterm"));
    ASSERT_TRUE(screen.WaitForCursor(3, 3, Long));
    PopUpAndLeave(screen, XtermAltR(screen, true), screen.Snapshot());
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[5n") != std::string::npos; }, Long));
    screen.Send("exit\r");
    EXPECT_EQ(screen.WaitExit(Long), 0);
    EXPECT_EQ(LastModeWord(screen.Output(), "1036"), 'l') << "the terminal's own Meta setting is back";
}

// After a pop-up kivopop asks for the status; its answer, however late,
// is no key.
TEST(PopUpTerminals, LateStatusAnswerAfterAPopUpNeverReachesTheShell) {
    PtyOptions options = Kivopop({});
    options.answers = false;
    PtyScreen screen(options);
    ASSERT_NO_FATAL_FAILURE(StartUnder(screen, "VTE"));
    screen.Send("stty -echo; cat -v\r");
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 4; }, Long));
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Send(Xterm::Escape);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[5n") != std::string::npos; }, Long));
    screen.Settle(std::chrono::milliseconds(3200));
    screen.Send("\x1b[0ny\r");
    ASSERT_TRUE(screen.WaitForText(4, 1, "y", Long));
    EXPECT_EQ(screen.RowText(4).substr(0, 2), "y ") << screen.RowText(4);
}

// GNU screen holds a lone ESC back while a mouse mode is on, until the
// next key: the harness does the same.
void SendAsGnuScreen(PtyScreen& screen, const std::string& key, std::string& held) {
    if (key == "\x1b" && screen.MouseReporting()) {
        held += key;
        return;
    }
    screen.Send(held + key);
    held.clear();
}

TEST(PopUpTerminals, OneEscClosesThePopUpInGnuScreen) {
    PtyOptions options = Kivopop({BinaryPath("popup_test_child"), "full"});
    options.env["TERM"] = "screen";
    options.env["STY"] = "4242.pts-0.host";
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10; }, Long));
    const std::string before = screen.Snapshot();
    std::string held;
    SendAsGnuScreen(screen, TerminalNamed("GNU screen").alt_r, held);
    ASSERT_TRUE(screen.WaitFor([&] { return BoxShown(screen); }, Long));
    SendAsGnuScreen(screen, TerminalNamed("GNU screen").escape, held);
    EXPECT_TRUE(screen.WaitFor([&] { return !BoxShown(screen) && screen.Snapshot() == before; }, Long))
        << Differences(screen.Snapshot(), before);
    // Nothing of the pop-up's keys reached the program.
    SendAsGnuScreen(screen, "z", held);
    EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "7a"); }, Long)) << screen.RowText(24);
    EXPECT_EQ(screen.RowText(24).find("1b"), std::string::npos) << screen.RowText(24);
}

// Where the terminal speaks the kitty keyboard protocol the pop-up asks
// for its first flag, so that Escape comes as a sequence of its own.
TEST(PopUpTerminals, EscapeUnderTheKittyKeyboardProtocolClosesThePopUp) {
    for (const char* name : {"kitty", "alacritty"}) {
        SCOPED_TRACE(name);
        const TerminalForms& terminal = TerminalNamed(name);
        PtyOptions options = Kivopop({});
        options.answers = false;
        PtyScreen screen(options);
        AnswerStart(screen, terminal);
        ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
        ASSERT_TRUE(screen.WaitForCursor(3, 3, Long));
        const std::string before = screen.Snapshot();
        screen.Send(terminal.alt_r);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
        EXPECT_NE(screen.Output().find("\x1b[>1u"), std::string::npos) << "the protocol's first flag";
        screen.Send(terminal.escape_keyboard);
        EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == before; }, Long))
            << Differences(screen.Snapshot(), before);
        EXPECT_NE(screen.Output().find("\x1b[<u"), std::string::npos) << "the flags popped again";
    }
}

// Cells the shell drew in reverse video with the terminal's default
// colours: where the reader draws its own screen over them, every cell
// shows the reader's PC colours, the PC's black on light grey included,
// which is not the terminal's colours reversed. After a size change
// everything the pop-up shows is drawn again, attributes included, also
// the picker's picture of the program's screen.
TEST(PopUpTerminals, ThePopUpShowsPcColoursOverReverseVideoAndAfterAResize) {
    struct Case {
        const char* what;
        bool read;          // a file opened in the reader
        int rows, columns;  // 0: no resize
    };
    const Case cases[] = {
        {"the reader over the program's screen", true, 0, 0},
        {"the picker, grown", false, 30, 100},
        {"the picker, smaller, then grown", false, 20, 70},
        {"the reader, grown", true, 30, 100},
    };
    TempDir dir;
    dir.Write("TEXT.TXT", "first line\r\nsecond line\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyOptions options = Kivopop({});
        options.cwd = dir.path();
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
        screen.Send("clear; i=0; while [ $i -lt 24 ]; do printf '\\033[7m%80s\\033[0m\\n' ''; i=$((i+1)); done\r");
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(20, 40).reverse && screen.Text(25, 1, 2) == "$ "; }, Long));
        ASSERT_TRUE(screen.WaitForCursor(25, 3, Long)) << "the prompt whole";
        const std::string before = screen.Snapshot();
        screen.Send(Xterm::AltR);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
        if (c.read) {
            screen.Send("\r");
            ASSERT_TRUE(screen.WaitFor([&] { return screen.RowText(2).find("first line") != std::string::npos; }, Long))
                << screen.RowText(2);
        }
        if (c.rows != 0) {
            screen.Resize(c.rows, c.columns);
            if (c.rows < 25) {
                ASSERT_TRUE(screen.WaitFor([&] { return NoticeShown(screen); }, Long));
                screen.Resize(30, 100);
            }
        }
        const auto reverse_cells = [&] {
            int count = 0;
            for (int row = 1; row <= 25; ++row)
                for (int column = 1; column <= 80; ++column) count += screen.Cell(row, column).reverse ? 1 : 0;
            return count;
        };
        EXPECT_TRUE(screen.WaitFor([&] { return reverse_cells() == 0; }, Long))
            << reverse_cells() << " cells in the terminal's reverse video";
        screen.Send(Xterm::Escape);
        if (c.read) screen.Send(Xterm::Escape);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Cell(5, 10).reverse; }, Long))
            << "the shell's cells back";
        if (c.rows == 0) {
            EXPECT_TRUE(screen.WaitFor([&] { return screen.Snapshot() == before; }, Long))
                << Differences(screen.Snapshot(), before);
        }
    }
}

// The same in the real GNU screen, where the machine has it.
TEST(PopUpTerminals, OneEscClosesThePopUpInsideTheRealGnuScreen) {
    const std::string screen_program = "/usr/bin/screen";
    REQUIRE_OR_SKIP(access(screen_program.c_str(), X_OK) == 0, "GNU screen is not installed (" + screen_program + ")");
    char directory[] = "/tmp/kivo-screen-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    PtyOptions options = Kivopop({BinaryPath("popup_test_child"), "full"});
    options.argv.insert(options.argv.begin(), {screen_program, "-q", "-c", "/dev/null"});
    options.env["SCREENDIR"] = directory;  // its sockets, mode 700 as it wants them
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long)) << screen.RowText(25);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10; }, Long));
    screen.Settle();
    const std::string before = screen.Snapshot();
    screen.Send(TerminalNamed("GNU screen").alt_r);
    ASSERT_TRUE(screen.WaitFor([&] { return BoxShown(screen); }, Long));
    screen.Send(TerminalNamed("GNU screen").escape);
    EXPECT_TRUE(screen.WaitFor([&] { return !BoxShown(screen) && screen.Snapshot() == before; }, Long))
        << Differences(screen.Snapshot(), before);
    screen.Send("z");
    EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "7a"); }, Long)) << screen.RowText(24);
    EXPECT_EQ(screen.RowText(24).find("1b"), std::string::npos) << screen.RowText(24);
    screen.Send("q");
    EXPECT_EQ(screen.WaitExit(Long), 0);
    rmdir(directory);
}
}  // namespace
