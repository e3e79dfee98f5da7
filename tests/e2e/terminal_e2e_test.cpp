// The terminal backend seen from outside, through a real document: the
// terminal is put back however the reader ends, a small terminal gets a
// notice until it is big enough, and nothing but escape sequences and glyphs
// reaches the terminal, whatever bytes the text holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include <string>

#include "document_builder.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
constexpr char DocumentName[] = "TERMTEST.EXE";

// Lines "Line 0001 ..." to "Line <count> ...", each ended by CR LF.
std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "Line %04d of the terminal test text\r\n", i);
        text += line;
    }
    return text;
}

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
    // Row 1 shows the command bar and row 2 the first line of the text.
    static bool FirstScreenShown(const PtyScreen& screen, const std::string& first_line) {
        return screen.Text(1, 1, 4) == "KIVO" &&
               screen.Text(2, 1, static_cast<int>(first_line.size())) == first_line;
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(TerminalTest, TerminalIsPutBackHoweverTheReaderEnds) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60)));
    struct Case {
        const char* how;
        const char* keys;   // sent to end the reader, or nullptr
        int signal_number;  // sent to end it, or 0
        int status;         // exit status, 128 + signal when killed
    };
    const Case cases[] = {
        {"Escape", "\x1b", 0, 0},
        {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
        {"Ctrl-C", "\x03", 0, 128 + SIGINT},
        {"Ctrl-\\", "\x1c", 0, 128 + SIGQUIT},
        {"SIGSEGV", nullptr, SIGSEGV, 128 + SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The shell's text before the document must be there again afterwards.
        PtyOptions options = Options();
        options.argv = {"/bin/sh", "-c", "printf 'SHELL TEXT'; exec \"$0\"", path_};
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return FirstScreenShown(screen, "Line 0001"); }))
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
    ASSERT_TRUE(MakeDocument(NumberedLines(60)));
    PtyOptions options = Options();
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options.env["PS1"] = "PROMPT$ ";
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(1, 1, "PROMPT$ "));
    screen.Send(std::string("./") + DocumentName + "\r");
    ASSERT_TRUE(screen.WaitFor([&] { return FirstScreenShown(screen, "Line 0001"); }));
    screen.Send("\x1b[6~");  // PgDn: page 2, so that a redraw from page 1 shows
    ASSERT_TRUE(screen.WaitForText(2, 1, "Line 0025"));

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
        return screen.AltScreen() && screen.Text(1, 1, 4) == "KIVO" &&
               screen.Text(2, 1, 9) == "Line 0025" && screen.Text(25, 1, 9) == "Line 0048";
    })) << "row 1: " << screen.RowText(1) << "\nrow 2: " << screen.RowText(2);
    EXPECT_TRUE(screen.MouseReporting());
    screen.Send("\x1b");
    EXPECT_TRUE(screen.WaitFor([&] { return !screen.AltScreen(); }));
    screen.Send("exit\r");
    EXPECT_EQ(screen.WaitExit(), 0);
}

TEST_F(TerminalTest, SmallTerminalShowsNoticeUntilResized) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60)));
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
        ASSERT_TRUE(screen.WaitFor([&] { return screen.RowText(1).find("80 x 25") != std::string::npos; }))
            << "row 1: " << screen.RowText(1);
        EXPECT_EQ(screen.RowText(1).find("PGUP"), std::string::npos);  // no command bar

        screen.Resize(25, 80);
        EXPECT_TRUE(screen.WaitFor([&] { return FirstScreenShown(screen, "Line 0001"); }))
            << "row 1: " << screen.RowText(1) << "\nrow 2: " << screen.RowText(2);
        EXPECT_EQ(screen.Text(25, 1, 9), "Line 0024");
        screen.Send("\x1b");
        EXPECT_EQ(screen.WaitExit(), 0);
    }
}

TEST_F(TerminalTest, LargerTerminalShowsScreenAtTopLeft) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60)));
    PtyOptions options = Options();
    options.rows = 40;
    options.columns = 120;
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] { return FirstScreenShown(screen, "Line 0001"); }));
    EXPECT_TRUE(screen.WaitForText(25, 1, "Line 0024"));
    EXPECT_EQ(screen.Text(26, 1, 9), "         ");
    // Shrinking below 80 x 25 brings the notice, growing back the page.
    screen.Resize(20, 100);
    EXPECT_TRUE(screen.WaitFor([&] { return screen.RowText(1).find("80 x 25") != std::string::npos; }));
    screen.Resize(30, 90);
    EXPECT_TRUE(screen.WaitFor([&] { return FirstScreenShown(screen, "Line 0001"); }));
    screen.Send("\x1b");
    EXPECT_EQ(screen.WaitExit(), 0);
}

// Every byte value a text file may hold in a line: none may reach the
// terminal as a control byte, each shows as its glyph instead.
TEST_F(TerminalTest, NoControlBytesReachTheTerminal) {
    std::string hostile = "A\x1b[31mRED\x07\x08\x0c\x0e\x1b]0;title\x07Z\x7f!";
    std::string text = hostile + "\r\n";
    std::string all_bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all_bytes += static_cast<char>(b);
    text += all_bytes.substr(0, 100) + "\r\n" + all_bytes.substr(100) + "\r\n";
    text += NumberedLines(60);
    ASSERT_TRUE(MakeDocument(text));

    PtyScreen screen(Options());
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Text(1, 1, 4) == "KIVO"; }));
    // ESC shows as a left arrow, BEL as a dot, and the text after them stays put.
    EXPECT_TRUE(screen.WaitForText(2, 1, "A←[31mRED•◘♀♫←]0;title•Z⌂!"))
        << "row 2: " << screen.RowText(2);
    // The 153-byte line takes two rows, so page 1 ends with Line 0020.
    EXPECT_EQ(screen.Text(6, 1, 9), "Line 0001");
    screen.Send("\x1b[6~");  // PgDn
    EXPECT_TRUE(screen.WaitForText(2, 1, "Line 0021")) << "row 2: " << screen.RowText(2);
    screen.Send("\x1b");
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
    EXPECT_EQ(out.find("\x1b[31mRED"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]0;title"), std::string::npos);
}

// With standard input and output redirected the reader writes no terminal
// modes, and it ends at the end of its input instead of waiting.
TEST_F(TerminalTest, RedirectedOutputTakesNoTerminal) {
    ASSERT_TRUE(MakeDocument(NumberedLines(60)));
    PtyOptions options = Options();
    options.stdin_file = "/dev/null";
    options.stdout_file = dir_.path() + "/out.log";
    PtyScreen screen(options);
    EXPECT_EQ(screen.WaitExit(), 0);
    EXPECT_FALSE(screen.AltScreen());
    EXPECT_EQ(screen.Output().find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(dir_.Read("out.log").find("\x1b[?1049h"), std::string::npos);
}
}  // namespace
