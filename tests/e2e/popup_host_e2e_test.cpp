// kivopop end to end: a shell or a full-screen program of our own in its
// pseudo-terminal, Alt-R in its terminal forms, the pop-up, Escape, and the
// screen, the cursor and the modes back exactly; relaying under load and
// resizing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vterm.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "popup_host_fixture.h"
#include "popup_test_stream.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

TEST(PopUpHost, ShellScreenComesBackExactlyAtEverySizeAndLocale) {
    struct Case {
        int rows, columns;
        const char* locale;
        const char* term;
        bool alt_screen;       // the pop-up goes to the alternate screen
        const char* tmux = "";  // TMUX in the environment, if set
    };
    const Case cases[] = {
        {25, 80, "C.UTF-8", "xterm-256color", true},
        {24, 80, "C.UTF-8", "xterm-256color", true},  // too small: the notice instead of the picker
        {30, 100, "C.UTF-8", "xterm-256color", true},
        {25, 80, "C", "xterm-256color", true},
        {24, 80, "C", "xterm-256color", true},
        {25, 80, "C.UTF-8", "linux", false},  // no alternate screen: drawn over and painted back
        {25, 80, "C", "linux", false},
        // A UTF-8 locale that the C library lacks: the terminal still decodes UTF-8.
        {25, 80, "xx_XX.UTF-8", "linux", false},
        {25, 80, "C.UTF-8", "screen", false},  // GNU screen has none unless configured so
        {25, 80, "C.UTF-8", "screen-256color", true, "/tmp/tmux-0/default,1,0"},  // tmux has one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + ", " + c.locale + ", " + c.term);
        const bool console = std::string(c.term) == "linux";  // no mouse reports either
        // GNU screen would hold a lone Esc back under mouse reports: the
        // pop-up goes without them there.
        const bool no_mouse = console || (std::string(c.term).rfind("screen", 0) == 0 && *c.tmux == '\0');
        PtyOptions options = Kivopop({});
        options.rows = c.rows;
        options.columns = c.columns;
        options.env["LANG"] = c.locale;
        options.env["TERM"] = c.term;
        if (*c.tmux != '\0') options.env["TMUX"] = c.tmux;  // the harness's environment has none
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitForText(1, 1, "KIVOPOP", Long));
        EXPECT_EQ(screen.RowText(2).find_first_not_of(' '), std::string::npos) << "an empty line follows";
        ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
        // A wide character where the terminal decodes UTF-8.
        const std::string wide = std::string(c.locale) == "C" ? "" : "\\346\\274\\242 ";
        screen.Send("printf '\\033[1;31mred\\033[0m \\033[38;5;200mpink\\033[0m "
                    "\\033[48;2;1;2;3mdeep\\033[0m " + wide + "\\033[7mrev\\033[0m "
                    "\\033(0lqk\\033(B\\n'\r");
        // The output, then the next prompt below it.
        const auto output_row = [&] {
            for (int row = 4; row < c.rows; ++row)
                if (screen.RowText(row).rfind("red pink deep", 0) == 0 && screen.Text(row + 1, 1, 2) == "$ ")
                    return row;
            return 0;
        };
        ASSERT_TRUE(screen.WaitFor([&] { return output_row() != 0; }, Long));
        const int prompt_row = output_row() + 1;
        // The prompt is whole once the cursor stands after it.
        ASSERT_TRUE(screen.WaitForCursor(prompt_row, 3, Long)) << screen.RowText(prompt_row);
        const std::string before = screen.Snapshot();
        screen.Send(Xterm::AltR);
        if (c.rows < 25) {
            ASSERT_TRUE(screen.WaitFor([&] { return NoticeShown(screen); }, Long)) << screen.RowText(1);
        } else {
            ASSERT_TRUE(screen.WaitFor([&] { return no_mouse ? BoxShown(screen) : PopUpShown(screen); }, Long));
            EXPECT_EQ(screen.Text(1, 1, 7), "KIVOPOP") << "the shell's screen around the box";
            // Rows below the box may come in a later read than the box.
            EXPECT_TRUE(screen.WaitFor([&] {
                return screen.Text(prompt_row - 1, 1, 3) == "red" && screen.Cell(prompt_row - 1, 1).fg == 4;
            }, Long)) << screen.RowText(prompt_row - 1);
        }
        screen.Send(Xterm::Escape);
        EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == before; }, Long))
            << Differences(screen.Snapshot(), before);
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_EQ(screen.Output().find("\x1b[?1049h") != std::string::npos, c.alt_screen)
            << "the alternate screen, where the terminal has one";
        // The shell goes on where it was.
        screen.Send("echo after\r");
        EXPECT_TRUE(screen.WaitForText(prompt_row + 1, 1, "after", Long))
            << screen.RowText(prompt_row) << "\n" << screen.RowText(prompt_row + 1);
    }
}

void MakeFile(const std::string& path) { std::ofstream(path) << "text\r\n"; }

TEST(PopUpHost, PickerListsTheDirectoryOfTheProgramInTheForeground) {
    TempDir dir;
    for (const char* sub : {"/one", "/two"}) ASSERT_EQ(mkdir((dir.path() + sub).c_str(), 0755), 0);
    MakeFile(dir.path() + "/TOP.TXT");
    MakeFile(dir.path() + "/one/A1.TXT");
    MakeFile(dir.path() + "/two/B2.TXT");
    PtyOptions options = Kivopop({});
    options.cwd = dir.path();
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    // The shell's own directory when it is in the foreground.
    screen.Send("cd one\r");
    ASSERT_TRUE(screen.WaitForText(4, 1, "$ ", Long));
    ASSERT_TRUE(screen.WaitForCursor(4, 3, Long)) << "the prompt whole";
    const std::string at_prompt = screen.Snapshot();
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    EXPECT_EQ(screen.Text(3, 63, 12), "A1.TXT      ");
    EXPECT_EQ(screen.Text(1, 1, 4), "KIVO") << "the shell's screen around the box";
    screen.Send(Xterm::Escape);
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == at_prompt; }, Long))
        << Differences(screen.Snapshot(), at_prompt);
    // A program that the shell runs as a job in another directory.
    screen.Send("(cd ../two && exec " + BinaryPath("popup_test_child") + " full)\r");
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10; }, Long));
    const std::string full_screen = screen.Snapshot();
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    EXPECT_EQ(screen.Text(3, 63, 12), "B2.TXT      ");
    EXPECT_EQ(screen.Text(1, 1, 8), "bold red") << "the program's screen around the box";
    screen.Send(Xterm::Escape);
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == full_screen; }, Long))
        << Differences(screen.Snapshot(), full_screen);
}

TEST(PopUpHost, FullScreenProgramGetsItsScreenAndModesBack) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        PtyOptions options = TestChild("full");
        options.env["LANG"] = locale;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
        ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10 && screen.CursorColumn() == 40; }, Long));
        const std::string before = screen.Snapshot();
        PopUpAndLeave(screen, Xterm::AltR, before);
        EXPECT_TRUE(screen.AltScreen());
        EXPECT_EQ(screen.MouseMode(), VTERM_PROP_MOUSE_CLICK);

        // Keys, pastes and clicks in the forms the child's modes ask for.
        screen.SendKey(VTERM_KEY_UP);
        EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "1b 4f 41"); }, Long)) << screen.RowText(24);
        screen.SendKey(VTERM_KEY_KP_5);
        EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "1b 4f 75"); }, Long)) << screen.RowText(24);
        screen.SendPaste("hi");
        EXPECT_TRUE(screen.WaitFor(
            [&] { return ChildRead(screen, "1b 5b 32 30 30 7e 68 69 1b 5b 32 30 31 7e"); }, Long))
            << screen.RowText(24);
        screen.SendClick(5, 10);
        EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "1b 5b 3c 30 3b 31 30 3b 35 6d"); }, Long))
            << screen.RowText(24);
        // The child's pen (magenta) and G1 (line drawing) are still in force.
        EXPECT_EQ(screen.Text(24, 1, 4), "\u2500IN ");
        EXPECT_EQ(screen.Cell(24, 2).fg, 5);
        // Its scroll region (rows 1 to 24): a line feed on row 24 scrolls
        // row 24 up and leaves row 25 alone.
        screen.Send("L");
        EXPECT_TRUE(screen.WaitFor([&] { return screen.Text(23, 1, 3) == "\u2500IN"; }, Long)) << screen.RowText(23);
        EXPECT_EQ(screen.Text(25, 1, 10), "bottom row");
    }
}

TEST(PopUpHost, ThePopUpShowsTheScreenAfterLongColouredOutputAsTheTerminalDoes) {
    // Lines enough to scroll several screens, every other one changing the
    // colours for itself and the next, erased to the end of the line; then
    // a pen left set (row 1 then shows line 277, in the colours of 276). The
    // program then waits for a key and writes X in that pen.
    const std::string script =
        "i=0; while [ $i -lt 301 ]; do "
        "if [ $((i % 2)) = 0 ]; then printf '\\033[3%dm\\033[4%dm' $((i % 8)) $((i % 3)); fi; "
        "printf 'line %d\\033[K\\n' $i; i=$((i + 1)); done; printf '\\033[1;35mtail'; "
        "stty raw -echo; head -c 1 > /dev/null; printf X; exec cat > /dev/null";
    PtyScreen screen(Kivopop({"/bin/sh", "-c", script}));
    ASSERT_TRUE(screen.WaitForText(25, 1, "tail", Long));
    screen.Settle(milliseconds(200));
    const auto left_of_box = [&] {
        std::string cells;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column < 62; ++column) {
                const ScreenCell cell = screen.Cell(row, column);
                cells += screen.Text(row, column, 1) + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
                         (cell.bold ? "b" : "") + " ";
            }
        return cells;
    };
    const std::string before = left_of_box();
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    EXPECT_EQ(left_of_box(), before) << "the model's screen under the pop-up";
    screen.Send(Xterm::Escape);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    screen.Send("k");
    ASSERT_TRUE(screen.WaitForText(25, 5, "X", Long));
    EXPECT_EQ(screen.Cell(25, 5).fg, 5);
    EXPECT_TRUE(screen.Cell(25, 5).bold);
}

// Terminals ignore SOS, PM and APC strings (kitty's images come in APC
// strings): the pop-up shows none of their text under its box, and on the
// Linux console, where the model's screen is painted back after it, none
// after it either; nor under a C locale, whose model reads bytes from 0x80
// up as C1 controls, on 24 rows, where Alt-R shows the small-terminal
// notice instead. The terminal here ignores them as terminals do.
TEST(PopUpHost, StringsTerminalsIgnoreShowNeitherUnderThePopUpNorAfterIt) {
    const std::string script =
        "printf '\\033[H\\033[2Jleft\\033_Gf=100,a=T;iVBORw0KGgo\\033\\\\ mid\\033^private\\033\\\\ \\033Xstring\\033\\\\right\\r\\n'; "
        "printf '\\033_Gcut by CAN\\030ready'; stty raw -echo; head -c 1 > /dev/null; printf X; exec cat > /dev/null";
    struct Terminal {
        const char* term;
        const char* locale;
        int rows;
    };
    for (const Terminal terminal : {Terminal{"xterm-256color", "C.UTF-8", 25}, Terminal{"linux", "C.UTF-8", 25},
                                    Terminal{"linux", "C", 24}}) {
        SCOPED_TRACE(std::string(terminal.term) + ", " + terminal.locale + ", " + std::to_string(terminal.rows) + " rows");
        const bool console = std::string(terminal.term) == "linux";  // no alternate screen, no mouse modes
        const bool notice = terminal.rows < 25;
        PtyOptions options = Kivopop({"/bin/sh", "-c", script});
        options.env["TERM"] = terminal.term;
        options.env["LANG"] = terminal.locale;
        options.rows = terminal.rows;
        options.guarded = true;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitForText(2, 1, "ready", Long)) << screen.RowText(1) << "\n" << screen.RowText(2);
        screen.Settle(milliseconds(200));
        ASSERT_EQ(screen.RowText(1).rfind("left mid right ", 0), 0u) << screen.RowText(1);
        const auto rows = [&](int last_column) {
            std::string shown;
            for (int row = 1; row <= terminal.rows; ++row) shown += screen.Text(row, 1, last_column) + "\n";
            return shown;
        };
        const auto shown = [&] {
            if (notice) return screen.RowText(1).rfind("KIVO needs 80 x 25", 0) == 0;
            return console ? BoxShown(screen) : PopUpShown(screen);
        };
        const std::string before = rows(80), before_left = rows(61);
        screen.Send(Xterm::AltR);
        ASSERT_TRUE(screen.WaitFor(shown, Long));
        if (!notice) {
            EXPECT_EQ(rows(61), before_left) << "the model's screen under the pop-up";
        }
        screen.Send(Xterm::Escape);
        EXPECT_TRUE(screen.WaitFor([&] { return !shown() && PopUpGone(screen) && rows(80) == before; }, Long)) << rows(80);
        screen.Send("k");
        EXPECT_TRUE(screen.WaitForText(2, 6, "X", Long)) << screen.RowText(2);
    }
}

// The model catches up behind the relay: after megabytes of output written
// as fast as the child can, the pop-up waits for it and shows, under its
// box, the screen the terminal shows, and leaves that screen as it was:
// coloured ASCII lines, and UTF-8 lines of wide characters (some wrapping
// at the last column), accented letters and combining marks; and screens
// painted by cursor movement, which the model draws on a thread of its own.
TEST(PopUpHost, AfterMegabytesOfOutputThePopUpShowsAndLeavesTheTerminalsScreen) {
    const char* const lines[] = {
        "\\033[32mgreen\\033[m plain \\033[1;34mblue bold\\033[m",
        "gr\\303\\274n \\346\\227\\245\\346\\234\\254\\350\\252\\236 e\\314\\201t\\303\\251 "
        "\\033[1;34m\\320\\241\\321\\202\\321\\200\\320\\276\\320\\272\\320\\260\\033[m "
        "\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245"
        "\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245"
        "\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245"
        "\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245"
        "\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245\\346\\227\\245",
    };
    // Numbered, so that a line in the wrong row shows.
    std::vector<std::string> outputs;
    for (const char* line : lines) outputs.push_back(std::string("seq 30000 | sed \"s/\\$/ $(printf '") + line + "')/\"; ");
    outputs.push_back(
        "e=$(printf '\\033'); seq 60000 | sed \"s/.*/$e[5;10H$e[33mframe &$e[m$e[20;1H$e[1mrow &$e[m/\"; "
        "printf '\\033[25;1H'; ");
    // On the Linux console, which has no alternate screen, the pop-up is
    // drawn over the screen and the model's screen painted back after it.
    const char* const terms[] = {"xterm-256color", "linux"};
    for (const std::string& output : outputs)
        for (const char* term : terms) {
            SCOPED_TRACE(std::string(term) + ": " + output);
            const bool console = std::string(term) == "linux";  // no mouse reports either
            const std::string script =
                output + "printf '\\033[7mlast\\033[m'; stty raw -echo; head -c 1 > /dev/null; printf X; exec cat > /dev/null";
            PtyOptions options = Kivopop({"/bin/sh", "-c", script});
            options.env["TERM"] = term;
            PtyScreen screen(options);
            ASSERT_TRUE(screen.WaitForText(25, 1, "last", milliseconds(60000)));
            screen.Settle(milliseconds(200));
            const auto cells = [&](int last_column) {
                std::string shown;
                for (int row = 1; row <= 25; ++row)
                    for (int column = 1; column <= last_column; ++column) {
                        const ScreenCell cell = screen.Cell(row, column);
                        shown += screen.Text(row, column, 1) + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
                                 (cell.bold ? "b" : "") + (cell.reverse ? "r" : "") + " ";
                    }
                return shown;
            };
            const std::string before = cells(80);
            const std::string before_left = cells(61);
            screen.Send("\x1br");
            ASSERT_TRUE(screen.WaitFor([&] { return console ? BoxShown(screen) : PopUpShown(screen); }, Long));
            EXPECT_EQ(cells(61), before_left) << "the model's screen under the pop-up";
            screen.Send("\x1b");
            if (console)
                EXPECT_TRUE(screen.WaitFor([&] { return !BoxShown(screen) && cells(80) == before; }, Long));
            else
                ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
            EXPECT_EQ(cells(80), before) << "the screen after the pop-up";
            screen.Send("k");
            ASSERT_TRUE(screen.WaitForText(25, 5, "X", Long));
        }
}

TEST(PopUpHost, EveryModeAProgramSetIsWrittenBackAfterThePopUp) {
    struct Case {
        const char* set;       // what the program writes (printf %b)
        const char* restored;  // what the terminal gets after the pop-up
    };
    const Case cases[] = {
        {"\\033[?1002h\\033[?1015h", "\x1b[?1002h\x1b[?1015h"},  // motion reports, urxvt encoding
        {"\\033[?9h", "\x1b[?9h"},                                // X10 mouse
        {"\\033[?1h", "\x1b[?1h"},                                // application cursor keys
        {"\\033=", "\x1b="},                                      // application keypad
        {"\\033[?1004h", "\x1b[?1004h"},                          // focus reports
        {"\\033[?2004h", "\x1b[?2004h"},                          // bracketed paste
        {"\\033[?7l", "\x1b[?7l"},                                // no wrap
        {"\\033[4h", "\x1b[4h"},                                  // insert mode
        {"\\033[?5h", "\x1b[?5h"},                                // reverse video screen
        {"\\033[>1u", "\x1b[=1;1u"},                              // kitty keyboard flags
        {"\\033[>4;2m", "\x1b[>4;2m"},                            // modifyOtherKeys
        {"\\033[3 q", "\x1b[3 q"},                                // cursor style
        {"\\033)0\\016", "\x1b(B\x1b)0\x0e"},                    // G1 line drawing in use
        {"\\033(0", "\x1b(0\x1b)B\x0f"},                           // G0 line drawing
        {"\\033[1;3;38;2;1;2;3;48;5;17m", "\x1b[0;1;3;38;2;1;2;3;48;5;17m"},  // the pen
        {"\\033[5;20r", "\x1b[5;20r\x1b[?6l\x1b["},               // scroll region, then the cursor
        {"\\033[?1049h\\033[3;10r\\033[?6h\\033[2;4H", "\x1b[3;10r\x1b[?6h\x1b[4;1H"},  // origin mode: the cursor row counts from the region (READY and a line end moved it)
        {"\\033[?25l", "\x1b[?25l"},                              // cursor hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        PtyScreen screen(Kivopop({"/bin/sh", "-c", "printf '%b' \"$0\"; echo; echo READY; exec cat > /dev/null",
                                  std::string(c.set)}));
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, Long));
        screen.Settle(milliseconds(100));
        screen.Send(Xterm::AltR);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
        const size_t pop_up = screen.Output().size();
        screen.Send(Xterm::Escape);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
        screen.Settle(milliseconds(100));
        const std::string after = screen.Output().substr(pop_up);
        EXPECT_NE(after.find(c.restored), std::string::npos)
            << testing::PrintToString(after.substr(after.size() > 300 ? after.size() - 300 : 0));
    }
}

TEST(PopUpHost, EveryFormOfTheHotKeyPopsUpAndNoneReachesTheChild) {
    PtyScreen screen(TestChild("full"));
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10; }, Long));
    const std::string before = screen.Snapshot();
    const char* const forms[] = {
        "\x1br",               // meta sends escape
        "\x1b[114;3u",         // kitty keyboard protocol, fixterms
        "\x1b[114;67u",        // the same with Caps Lock
        "\x1b[114;131u",       // with Num Lock
        "\x1b[114;3:1u",       // with the press event
        "\x1b[27;3;114~",      // xterm modifyOtherKeys
    };
    for (const char* form : forms) {
        SCOPED_TRACE(testing::PrintToString(std::string(form)));
        PopUpAndLeave(screen, form, before);
    }
    screen.Send("x");
    EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(24).rfind("\u2500IN 78 ", 0) == 0; }, Long))
        << screen.RowText(24);
}

TEST(PopUpHost, KeysAfterTheHotKeyGoToThePopUpAndAHotKeyInItIsForgotten) {
    PtyScreen screen(TestChild("full"));
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 10; }, Long));
    const std::string before = screen.Snapshot();
    // Alt-R and Escape in one read: the Escape is the pop-up's.
    screen.Send(Xterm::AltR + Xterm::Escape);
    EXPECT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[?1003h") != std::string::npos; }, Long));
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == before; }, Long))
        << Differences(screen.Snapshot(), before);
    // Alt-R in a pop-up does nothing there and nothing afterwards.
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Send(Xterm::AltR);
    screen.Settle(milliseconds(300));
    EXPECT_TRUE(PopUpShown(screen));
    screen.Send(Xterm::Escape);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    screen.Settle(milliseconds(300));
    EXPECT_TRUE(PopUpGone(screen));
    screen.Send("x");
    EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(24).rfind("\u2500IN 78 ", 0) == 0; }, Long))
        << screen.RowText(24);
}

// The pointer moved and a button let go in each encoding of mouse reports,
// as the terminal still sends them just after the pop-up: none reaches the
// shell.
TEST(PopUpHost, MouseReportsOnTheirWayWhenThePopUpEndsDoNotReachTheShell) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    for (const MouseReportForm& form : MouseReportForms) {
        SCOPED_TRACE(form.encoding);
        for (int round = 0; round < 3; ++round) {
            screen.Send(Xterm::AltR);
            ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
            // Escape, then the reports as the terminal makes them under the
            // pop-up's mouse modes before it has read the restore: sent a
            // moment after the Escape (a key on its own), before the screen
            // is read again.
            screen.Send(Xterm::Escape);
            std::this_thread::sleep_for(milliseconds(150));
            screen.Send(form.motion + form.release);
            ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
        }
    }
    screen.Send("echo done\r");
    ASSERT_TRUE(screen.WaitForText(4, 1, "done", Long)) << screen.RowText(3);
    EXPECT_EQ(screen.RowText(3), "$ echo done" + std::string(80 - 11, ' ')) << "nothing of a report reached the shell";
}

// A report that the terminal's writes cut in two, so that kivopop reads it
// in two parts: after the ESC, after the CSI, inside the numbers (or the
// three bytes of X10) and before its last byte. The parts are held together
// and the report, whole, is taken out: none of it reaches the shell.
TEST(PopUpHost, AMouseReportCutBetweenTwoReadsAfterThePopUpDoesNotReachTheShell) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    for (const MouseReportForm& form : MouseReportForms) {
        SCOPED_TRACE(form.encoding);
        std::vector<size_t> cuts = {1, 2, 5};
        if (form.motion.size() - 1 > cuts.back()) cuts.push_back(form.motion.size() - 1);
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            screen.Send(Xterm::AltR);
            ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
            screen.Send(Xterm::Escape);
            std::this_thread::sleep_for(milliseconds(150));
            screen.Send(form.motion.substr(0, cut));
            // The rest comes well within the moment a cut answer is held for.
            std::this_thread::sleep_for(milliseconds(2));
            screen.Send(form.motion.substr(cut) + form.release);
            ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
        }
    }
    screen.Send("echo done\r");
    ASSERT_TRUE(screen.WaitForText(4, 1, "done", Long)) << screen.RowText(3);
    EXPECT_EQ(screen.RowText(3), "$ echo done" + std::string(80 - 11, ' ')) << "nothing of a report reached the shell";
}

TEST(PopUpHost, KeysLikeTheHotKeyReachTheChildUnchanged) {
    PtyScreen screen(TestChild("full"));
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    struct Case {
        const char* bytes;
        const char* hex;
    };
    const Case cases[] = {
        {"\x1bR", "1b 52"},                           // Alt-Shift-R
        {"\x1b\x12", "1b 12"},                        // Ctrl-Alt-R
        {"\x1b[82;3u", "1b 5b 38 32 3b 33 75"},       // Alt-R with Shift, kitty
        {"\x1b[114;4u", "1b 5b 31 31 34 3b 34 75"},   // Alt-Shift-R, kitty
        {"\x1b[114;7u", "1b 5b 31 31 34 3b 37 75"},   // Ctrl-Alt-R, kitty
        {"\x1b", "1b"},                               // Escape alone, after a moment
        {"\x03", "03"},                               // Ctrl-C, as a character
        {"\x1b[200~\x1br\x1b[201~", "1b 5b 32 30 30 7e 1b 72 1b 5b 32 30 31 7e"},  // Alt-R in a paste
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        screen.Send(c.bytes);
        EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, c.hex); }, Long)) << screen.RowText(24);
        EXPECT_TRUE(PopUpGone(screen));
        screen.Send("x");  // a separator, so the next case is seen anew
        EXPECT_TRUE(screen.WaitFor([&] { return ChildRead(screen, "78"); }, Long));
    }
}

TEST(PopUpHost, HotKeyInsideAnUnfinishedSequenceLapsesAndWorksLater) {
    PtyScreen screen(TestChild("hold"));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("HOLD\r\n\x1b[") != std::string::npos; }, Long));
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("DONE") != std::string::npos; }, Long));
    screen.Settle(milliseconds(300));
    EXPECT_EQ(screen.Output().find("\x1b[?1003h"), std::string::npos) << "no pop-up came";
    const std::string before = screen.Snapshot();
    PopUpAndLeave(screen, Xterm::AltR, before);
}

// The child's output with the pop-ups' own bytes taken out: each starts by
// switching to the alternate screen and ends with the cursor's visibility
// after switching back and a status question.
std::string WithoutPopUps(const std::string& output, int& pop_ups) {
    std::string out;
    size_t at = 0;
    pop_ups = 0;
    for (;;) {
        const size_t start = output.find("\x1b[?1049h", at);
        if (start == std::string::npos) break;
        out.append(output, at, start - at);
        const size_t leave = output.find("\x1b[?1049l", start);
        const size_t end = leave == std::string::npos ? leave : output.find("\x1b[?25", leave);
        if (end == std::string::npos) return out + "<<unfinished pop-up>>";
        at = end + 6;
        if (output.compare(at, 4, "\x1b[5n") == 0) at += 4;  // the status question after it
        ++pop_ups;
    }
    out.append(output, at, std::string::npos);
    return out;
}

TEST(PopUpHost, OutputWrittenDuringPopUpsAndTypedInputArriveWhole) {
    constexpr int Lines = 400000;
    PtyScreen screen(TestChild("stream", std::to_string(Lines)));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("<<BEGIN>>") != std::string::npos; }, Long));
    screen.Send(std::string(50000, 'a'));  // typed while the child writes
    for (int round = 0; round < 3; ++round) {
        screen.Send(Xterm::AltR);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
        EXPECT_EQ(screen.Output().find("<<END>>"), std::string::npos) << "the stream ended before the pop-up";
        screen.Send(Xterm::Escape);
        ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    }
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("<<END>>") != std::string::npos; },
                               milliseconds(120000)));
    screen.Send("q");
    EXPECT_TRUE(screen.WaitFor([&] { return screen.Output().find("GOT 50000") != std::string::npos; }, Long));

    std::string expected = "<<BEGIN>>";
    for (int line = 0; line < Lines; ++line) expected += StreamLine(line);
    expected += "<<END>>";
    const std::string& output = screen.Output();
    const size_t begin = output.find("<<BEGIN>>"), end = output.find("<<END>>");
    int pop_ups = 0;
    const std::string relayed = WithoutPopUps(output.substr(begin, end + 7 - begin), pop_ups);
    EXPECT_EQ(pop_ups, 3);
    EXPECT_EQ(relayed.size(), expected.size());
    EXPECT_TRUE(relayed == expected) << "the stream changed on its way";
}

TEST(PopUpHost, ResizeDuringPopUpReachesTheChildAndTheScreen) {
    PtyScreen screen(TestChild("full"));
    ASSERT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Resize(30, 100);  // larger: the child's screen painted anew under the pop-up
    EXPECT_TRUE(screen.WaitForText(25, 1, "bottom row", Long));
    EXPECT_TRUE(screen.WaitForText(1, 1, "bold red", Long));
    screen.Resize(24, 80);  // too small: the notice
    EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(1).find("80 x 25") != std::string::npos; }, Long));
    screen.Resize(25, 90);
    EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(1).find("80 x 25") == std::string::npos; }, Long));
    screen.Send(Xterm::Escape);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    // The child sees the size once it can read again; its screen is back.
    EXPECT_TRUE(screen.WaitForText(23, 1, "SIZE 25x90", Long)) << screen.RowText(23);
    EXPECT_EQ(screen.Text(1, 1, 8), "bold red");
    EXPECT_TRUE(screen.Cell(1, 1).bold);
}

}  // namespace
