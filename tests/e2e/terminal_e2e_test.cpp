// The terminal backend seen from outside, through a real document: the
// terminal is put back however the reader ends, a small terminal gets a
// notice until it is big enough, and nothing but escape sequences and glyphs
// reaches the terminal, whatever bytes the text holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include <map>
#include <string>

#include "document_builder.h"
#include "key_strings.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {
constexpr char DocumentName[] = "TERMTEST.EXE";

// The document's lines: "Line 0001 ...".
constexpr char LineForm[] = "Line %04d of the terminal test text";

class TerminalTest : public ::testing::Test {
protected:
    // Writes the document into the test's directory; false when the stub is missing.
    bool MakeDocument(const std::string& text) {
        path_ = WriteDocument(dir_.path(), DocumentName, "   3", text);
        return !path_.empty();
    }
    PtyOptions Options() const {
        PtyOptions options;
        options.argv = {path_};
        options.cwd = dir_.path();
        return options;
    }
    // The command bar on row 1 and lines first to first + 23 on rows 2 to 25.
    static bool PageShown(const PtyScreen& screen, int first) {
        char top[16], bottom[16];
        std::snprintf(top, sizeof top, "Line %04d", first);
        std::snprintf(bottom, sizeof bottom, "Line %04d", first + 23);
        return screen.Text(1, 1, 4) == "KIVO" && screen.Text(2, 1, 9) == top &&
               screen.Text(25, 1, 9) == bottom;
    }

    // The notice of a terminal too small for the 80 x 25 screen.
    static bool NoticeShown(const PtyScreen& screen) {
        return screen.RowText(1).find("80 x 25") != std::string::npos;
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(TerminalTest, TerminalIsPutBackHoweverTheReaderEnds) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        const char* how;
        const char* keys;   // sent to end the reader, or nullptr
        int signal_number;  // sent to end it, or 0
        int status;         // exit status, 128 + signal when killed
    };
    const Case cases[] = {
        {"Escape", "\x1b", 0, 0},  // a lone ESC is the Escape key
        {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
        {"Ctrl-C", "\x03", 0, 128 + SIGINT},
        {"SIGQUIT", nullptr, SIGQUIT, 128 + SIGQUIT},  // Ctrl-\ is a key; the signal still ends it
        {"SIGSEGV", nullptr, SIGSEGV, 128 + SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The shell's text before the document must be there again afterwards.
        PtyOptions options = Options();
        options.argv = {"/bin/sh", "-c", "printf 'SHELL TEXT'; exec \"$0\"", path_};
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }))
            << "row 1: " << screen.RowText(1) << "\nrow 2: " << screen.RowText(2);
        EXPECT_TRUE(screen.AltScreen());
        EXPECT_TRUE(screen.MouseReporting());

        if (c.keys != nullptr) screen.Send(c.keys);
        if (c.signal_number != 0) screen.Signal(c.signal_number);
        EXPECT_EQ(screen.WaitExit(), c.status);
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_TRUE(screen.CursorVisible());
        EXPECT_FALSE(screen.MouseReporting());
        EXPECT_EQ(screen.Text(1, 1, 10), "SHELL TEXT");
    }
}

// Ctrl-Z under a shell with job control: the shell gets its own screen back
// while the reader is stopped, and "fg" brings the reader's page back whole.
TEST_F(TerminalTest, StopGivesTerminalBackAndContinueRedraws) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    PtyOptions options = Options();
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options.env["PS1"] = "PROMPT$ ";
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(1, 1, "PROMPT$ "));
    screen.Send(std::string("./") + DocumentName + "\r");
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
    screen.Send(Xterm::PageDown);  // PgDn: page 2, so that a redraw from page 1 shows
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 25); }));

    screen.Send("\x1a");  // Ctrl-Z
    EXPECT_TRUE(screen.WaitFor([&] { return !screen.AltScreen(); }));
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_FALSE(screen.MouseReporting());
    EXPECT_EQ(screen.Text(1, 1, 8), "PROMPT$ ");
    // The shell reports the stop and prompts again before it reads "fg".
    EXPECT_TRUE(screen.WaitFor([&] {
        for (int row = 2; row <= 25; ++row)
            if (screen.Text(row, 1, 8) == "PROMPT$ ") return true;
        return false;
    }));

    screen.Send("fg\r");
    EXPECT_TRUE(screen.WaitFor([&] {
        return screen.AltScreen() && PageShown(screen, 25);
    })) << "row 1: " << screen.RowText(1) << "\nrow 2: " << screen.RowText(2);
    EXPECT_TRUE(screen.MouseReporting());
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_TRUE(screen.WaitFor([&] { return !screen.AltScreen(); }));
    screen.Send("exit\r");
    EXPECT_EQ(screen.WaitExit(), 0);
}

TEST_F(TerminalTest, SmallTerminalShowsNoticeUntilResized) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        int rows, columns;
    };
    const Case cases[] = {{24, 80}, {25, 79}, {10, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        PtyOptions options = Options();
        options.rows = c.rows;
        options.columns = c.columns;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return NoticeShown(screen); }))
            << "row 1: " << screen.RowText(1);
        EXPECT_EQ(screen.RowText(1).find("PGUP"), std::string::npos);  // no command bar

        screen.Resize(25, 80);
        EXPECT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }))
            << "row 1: " << screen.RowText(1) << "\nrow 2: " << screen.RowText(2);
        screen.Send(Xterm::Escape);  // Escape ends the reader
        EXPECT_EQ(screen.WaitExit(), 0);
    }
}

// Most terminals open at 80 x 24. The notice says what is needed and what
// there is; keys other than Escape do nothing meanwhile; the terminal is
// asked to grow to 80 x 25 and, at exit, to go back to its size.
TEST_F(TerminalTest, At80x24TheNoticeExplainsAndKeysWait) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    PtyOptions options = Options();
    options.rows = 24;
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] {
        return screen.RowText(1).rfind(
                   "KIVO needs 80 x 25, this terminal is 80 x 24: make the window one row taller, or", 0) == 0 &&
               screen.RowText(2).rfind("press Esc to leave", 0) == 0;
    })) << screen.RowText(1) << "\n" << screen.RowText(2);
    EXPECT_NE(screen.Output().find("\x1b[8;25;80t"), std::string::npos);  // XTWINOPS: grow to 80 x 25
    screen.Send(Xterm::PageDown);  // PgDn, unseen: it must not act
    screen.Send(Xterm::Down);   // Down
    screen.Settle(std::chrono::milliseconds(800));  // time for the reader to take (and drop) them
    screen.Resize(25, 80);  // as a terminal that allows the request would
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); })) << screen.RowText(2);
    EXPECT_TRUE(screen.WaitForCursor(2, 1)) << screen.CursorRow() << "," << screen.CursorColumn();
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(screen.WaitExit(), 0);
    screen.Settle(std::chrono::milliseconds(100));
    const std::string& out = screen.Output();
    // Asked back to the size it had, once, after the request to grow.
    const size_t back = out.find("\x1b[8;24;80t");
    ASSERT_NE(back, std::string::npos);
    EXPECT_GT(back, out.find("\x1b[8;25;80t"));
    EXPECT_EQ(out.find("\x1b[8;24;80t", back + 1), std::string::npos);
}

TEST_F(TerminalTest, EscapeLeavesFromTheNotice) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        int rows, columns;
        const char* grow;  // the request to grow, keeping what is large enough
        const char* back;  // the request at exit for the terminal's own size
    };
    const Case cases[] = {
        {24, 80, "\x1b[8;25;80t", "\x1b[8;24;80t"},
        {20, 100, "\x1b[8;25;100t", "\x1b[8;20;100t"},
        {30, 60, "\x1b[8;30;80t", "\x1b[8;30;60t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        PtyOptions options = Options();
        options.rows = c.rows;
        options.columns = c.columns;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return NoticeShown(screen); })) << screen.RowText(1);
        EXPECT_NE(screen.Output().find(c.grow), std::string::npos);  // XTWINOPS: grow
        screen.Send("x\x1b[6~");  // nothing
        screen.Send(Xterm::Escape);      // Escape ends the reader
        EXPECT_EQ(screen.WaitExit(), 0);
        screen.Settle(std::chrono::milliseconds(100));
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_NE(screen.Output().find(c.back), std::string::npos);
    }
}

// A terminal that announces direct colour gets the exact PC colours.
TEST_F(TerminalTest, DirectColourShowsTheExactPcColours) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        const char* colorterm;  // nullptr: not set
        bool direct;
    };
    const Case cases[] = {{"truecolor", true}, {"24bit", true}, {nullptr, false}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorterm ? c.colorterm : "(unset)");
        PtyOptions options = Options();
        if (c.colorterm != nullptr) options.env["COLORTERM"] = c.colorterm;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
        const ScreenCell text = screen.Cell(2, 3), bar = screen.Cell(1, 11);
        if (c.direct) {
            EXPECT_EQ(text.fg_rgb, 0x000000u);  // black on light grey (170, 170, 170)
            EXPECT_EQ(text.bg_rgb, 0xAAAAAAu);
            EXPECT_EQ(bar.bg_rgb, 0x0000AAu);   // the bar on blue (0, 0, 170)
            EXPECT_NE(screen.Output().find("\x1b[0;38;2;"), std::string::npos);
        } else {
            EXPECT_EQ(text.bg, 7);
            EXPECT_EQ(screen.Output().find(";38;2;"), std::string::npos);
        }
        screen.Send(Xterm::Escape);  // Escape ends the reader
        EXPECT_EQ(screen.WaitExit(), 0);
    }
}

TEST_F(TerminalTest, LargerTerminalShowsScreenAtTopLeft) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    PtyOptions options = Options();
    options.rows = 40;
    options.columns = 120;
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
    EXPECT_EQ(screen.Text(26, 1, 9), "         ");
    // Shrinking below 80 x 25 brings the notice, growing back the page.
    screen.Resize(20, 100);
    EXPECT_TRUE(screen.WaitFor([&] { return NoticeShown(screen); }));
    screen.Resize(30, 90);
    EXPECT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(screen.WaitExit(), 0);
}

// Clicks beyond the 80 x 25 grid of a larger terminal do nothing: row 1
// column 100 is not ESC TO END, row 35 sets no marker on row 25.
TEST_F(TerminalTest, ClicksBeyondTheGridAreIgnored) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    PtyOptions options = Options();
    options.rows = 40;
    options.columns = 120;
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
    screen.Click(1, 100);
    screen.Click(35, 40);
    screen.Send(Xterm::Down);  // served after the clicks
    ASSERT_TRUE(screen.WaitFor([&] { return screen.CursorRow() == 3; }));
    EXPECT_FALSE(screen.Exited());
    EXPECT_EQ(screen.Cell(25, 1).bg, 7) << "no marker on row 25";
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(screen.WaitExit(), 0);
}

// The display kind and the mouse follow the environment: colour unless
// NO_COLOR is set or TERM names a terminal without colours, and mouse
// reports only from terminals that speak xterm's mouse protocol.
TEST_F(TerminalTest, ColoursAndMouseFollowTheTerminalType) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        const char* term;      // nullptr: TERM unset
        const char* no_color;  // nullptr: NO_COLOR unset
        bool colour, mouse;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true, true},
        {"xterm-256color", "1", false, true},
        {"xterm-256color", "", true, true},  // an empty NO_COLOR does not count
        {"screen", nullptr, true, true},
        {"xterm-mono", nullptr, false, true},
        {"vt100", nullptr, false, false},
        {"linux", nullptr, true, false},
        {"dumb", nullptr, false, false},
        {nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TERM=") + (c.term ? c.term : "(unset)") +
                     " NO_COLOR=" + (c.no_color ? c.no_color : "(unset)"));
        PtyOptions options = Options();
        if (c.term != nullptr) {
            options.env["TERM"] = c.term;
        } else {
            options.unset_env.push_back("TERM");
        }
        if (c.no_color != nullptr) options.env["NO_COLOR"] = c.no_color;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
        // Page text: black on light grey in colour, light grey on black in
        // monochrome.
        const ScreenCell text = screen.Cell(2, 3);
        if (c.colour) {
            EXPECT_EQ(text.bg, 7);
            EXPECT_EQ(text.fg, 0);
        } else {
            EXPECT_EQ(text.bg, 0);
            EXPECT_EQ(text.fg, 7);
            EXPECT_FALSE(text.reverse);
        }
        EXPECT_EQ(screen.MouseReporting(), c.mouse);
        screen.Send(Xterm::Escape);  // Escape ends the reader
        EXPECT_EQ(screen.WaitExit(), 0);
    }
}

// In a locale that is not UTF-8 (LC_ALL, else LC_CTYPE, else LANG) only
// 7-bit bytes reach the terminal: the frames come through the DEC
// line-drawing set, accented letters as their plain letters.
TEST_F(TerminalTest, SevenBitOutputInALocaleThatIsNotUtf8) {
    ASSERT_TRUE(MakeDocument("caf\x82 \xC9\xCD\xBB\r\n" + NumberedLines(60, LineForm)));
    struct Case {
        std::map<std::string, std::string> env;
        bool seven_bit;
    };
    const Case cases[] = {
        {{{"LANG", "C"}}, true},
        {{{"LANG", "en_US.ISO-8859-1"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, true},
        {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, false},
        {{{"LANG", "C.UTF-8"}}, false},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& [name, value] : c.env) trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        PtyOptions options = Options();
        for (const auto& [name, value] : c.env) options.env[name] = value;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Text(3, 1, 9) == "Line 0001"; }));
        EXPECT_EQ(screen.Text(2, 1, 8), c.seven_bit ? "cafe ┌─┐" : "café ╔═╗") << screen.RowText(2);
        screen.Send(Xterm::F1);  // the help screen in its double frame
        const std::string corner = c.seven_bit ? "─┘" : "═╝";
        ASSERT_TRUE(screen.WaitFor([&] {
            return screen.Text(1, 35, 4) == "HELP" && screen.Text(25, 79, 2) == corner;
        })) << screen.RowText(25);
        EXPECT_EQ(screen.Text(1, 1, 2), c.seven_bit ? "┌─" : "╔═");
        screen.Send("x");
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Text(3, 1, 9) == "Line 0001"; }));
        screen.Send(Xterm::Escape);  // Escape ends the reader
        EXPECT_EQ(screen.WaitExit(), 0);
        size_t high = 0;
        for (char byte : screen.Output()) high += static_cast<unsigned char>(byte) >= 0x80;
        if (c.seven_bit)
            EXPECT_EQ(high, 0u);
        else
            EXPECT_GT(high, 0u);
    }
}

// The monochrome pointer shows on the reverse-video command bar: it starts
// there (row 1, column 10) as normal video, and is reverse on the text.
TEST_F(TerminalTest, MonochromePointerShowsOnTheBar) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    PtyOptions options = Options();
    options.env["NO_COLOR"] = "1";
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] { return PageShown(screen, 1); }));
    EXPECT_TRUE(screen.Cell(1, 9).reverse);
    EXPECT_TRUE(screen.WaitFor([&] { return !screen.Cell(1, 10).reverse; })) << "the pointer on the bar";
    screen.Send("\x1b[<35;30;8M");  // CSI < 35;x;y M: the pointer moves onto the text
    EXPECT_TRUE(screen.WaitFor([&] { return screen.Cell(8, 30).reverse && screen.Cell(1, 10).reverse; }));
    EXPECT_FALSE(screen.Cell(8, 29).reverse);
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(screen.WaitExit(), 0);
}

// Every byte value a text file may hold in a line: none may reach the
// terminal as a control byte, each shows as its glyph instead.
TEST_F(TerminalTest, NoControlBytesReachTheTerminal) {
    // SGR red, BEL, BS, FF, SO, an OSC that sets the window title, DEL.
    std::string hostile = "A\x1b[31mRED\x07\x08\x0c\x0e\x1b]0;title\x07Z\x7f!";
    std::string text = hostile + "\r\n";
    std::string all_bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all_bytes += static_cast<char>(b);
    text += all_bytes.substr(0, 100) + "\r\n" + all_bytes.substr(100) + "\r\n";
    text += NumberedLines(60, LineForm);
    ASSERT_TRUE(MakeDocument(text));

    PtyScreen screen(Options());
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Text(1, 1, 4) == "KIVO"; }));
    // ESC shows as a left arrow, BEL as a dot, and the text after them stays put.
    EXPECT_TRUE(screen.WaitForText(2, 1, "A←[31mRED•◘♀♫←]0;title•Z⌂!"))
        << "row 2: " << screen.RowText(2);
    // The 153-byte line takes two rows, so page 1 ends with Line 0020.
    EXPECT_TRUE(screen.WaitFor([&] {
        return screen.Text(6, 1, 9) == "Line 0001" && screen.Text(25, 1, 9) == "Line 0020";
    }));
    screen.Send(Xterm::PageDown);  // PgDn
    EXPECT_TRUE(screen.WaitForText(2, 1, "Line 0021")) << "row 2: " << screen.RowText(2);
    screen.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(screen.WaitExit(), 0);

    const std::string& out = screen.Output();
    for (size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if ((byte < 0x20 && byte != 0x1b) || byte == 0x7f) {
            ADD_FAILURE() << "control byte " << int(byte) << " at " << i << " near \""
                          << out.substr(i < 20 ? 0 : i - 20, 40) << "\"";
            break;
        }
    }
    // The document's own escape sequence never reaches the terminal as one.
    EXPECT_EQ(out.find("\x1b[31mRED"), std::string::npos);   // SGR red from the text
    EXPECT_EQ(out.find("\x1b]0;title"), std::string::npos);  // OSC title from the text
}

// Input at its end makes the reader end instead of waiting. Output to a file
// takes no terminal modes at all; output to the terminal takes them and puts
// them back.
TEST_F(TerminalTest, RedirectedStreamsEndAtEndOfInput) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60, LineForm)));
    struct Case {
        const char* stdout_name;  // "" = the terminal
        bool takes_terminal;
    };
    const Case cases[] = {{"out.log", false}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.stdout_name ? "output to a file" : "output to the terminal");
        PtyOptions options = Options();
        options.stdin_file = "/dev/null";
        if (*c.stdout_name) options.stdout_file = dir_.path() + "/" + c.stdout_name;
        PtyScreen screen(options);
        EXPECT_EQ(screen.WaitExit(), 0);
        const std::string alt_screen_on = "\x1b[?1049h";  // switch to the alternate screen
        EXPECT_EQ(screen.Output().find(alt_screen_on) != std::string::npos, c.takes_terminal);
        if (*c.stdout_name) {
            EXPECT_EQ(dir_.Read(c.stdout_name).find(alt_screen_on), std::string::npos);
        }
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_TRUE(screen.CursorVisible());
        EXPECT_FALSE(screen.MouseReporting());
    }
}
}  // namespace
