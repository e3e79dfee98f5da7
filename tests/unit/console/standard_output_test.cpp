// Standard output: the teletype on the text screen (cursor, wrap, scroll,
// control characters, attributes kept), raw bytes when redirected, and the
// line input with its echo and editing.
#include "widgets/standard_output.h"

#include <gtest/gtest.h>

#include "cell_text.h"

#include <string>
#include <vector>

#include "headless_backend.h"
#include "input/input.h"
#include "screen/text_memory.h"

namespace {
std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += CellByte(CellAt(row, column));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void Place(int row, int column) {
    Cursor().row = row;
    Cursor().column = column;
}
}  // namespace

TEST(Teletype, ControlCharactersAndCursor) {
    struct Case {
        const char* name;
        std::string text;
        std::string row_3, row_4;
        int cursor_row, cursor_column;
    };
    const Case cases[] = {
        {"plain text moves the cursor", "ABC", "ABC", "", 3, 4},
        {"CR LF to the next row", "AB\r\nC", "AB", "C", 4, 2},
        {"LF keeps the column", "AB\nC", "AB", "  C", 4, 4},
        {"CR overwrites from column 1", "ABC\rX", "XBC", "", 3, 2},
        {"backspace steps back", "AB\bX", "AX", "", 3, 3},
        {"backspace stops at column 1", "\b\bA", "A", "", 3, 2},
        {"bell shows nothing", "A\aB", "AB", "", 3, 3},
        {"tab to the next stop of 8", "A\tB", "A       B", "", 3, 10},
        {"wrap after column 80", std::string(80, 'w') + "X", std::string(80, 'w'), "X", 4, 2},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        Place(3, 1);
        WriteText(c.text);
        EXPECT_EQ(RowText(3), c.row_3) << c.name;
        EXPECT_EQ(RowText(4), c.row_4) << c.name;
        EXPECT_EQ(Cursor().row, c.cursor_row) << c.name;
        EXPECT_EQ(Cursor().column, c.cursor_column) << c.name;
    }
}

TEST(Teletype, KeepsAttributesAndScrollsBelowTheTitleRow) {
    ResetHeadless();
    CellAt(24, 1).attribute = 31;
    for (int row = 1; row <= ScreenRows; ++row) CellAt(row, 10).character = static_cast<uint8_t>('A' + row - 1);
    Place(24, 1);
    WriteLine("kept colour");
    EXPECT_EQ(CellAt(24, 1).attribute, 31);
    EXPECT_EQ(Cursor().row, 25);
    WriteLine("bottom");  // the line end on row 25 scrolls
    EXPECT_EQ(Cursor().row, 25);
    EXPECT_EQ(Cursor().column, 1);
    EXPECT_EQ(CellAt(1, 10).character, 'A');  // row 1 stays
    EXPECT_EQ(CellAt(2, 10).character, 'C');  // rows 2-25 moved up
    EXPECT_EQ(RowText(23), "kept colour");
    EXPECT_EQ(CellAt(23, 1).attribute, 31);
    EXPECT_EQ(RowText(24), "bottom   Y");
    EXPECT_EQ(RowText(25), "");
    EXPECT_EQ(CellAt(25, 1).attribute, 7);
}

TEST(StandardOutput, RedirectedBytesGoOutUnchanged) {
    ResetHeadless();
    HeadlessSetOutputRedirected(true);
    Place(5, 5);
    WriteText("A\tB\b");
    WriteLine("line");
    EXPECT_EQ(HeadlessStandardOutput(), "A\tB\bline\r\n");
    EXPECT_EQ(RowText(5), "");
    EXPECT_EQ(Cursor().row, 5);
}

TEST(ReadInputLine, EditsEchoesAndEnds) {
    struct Case {
        const char* name;
        std::string keys;
        bool end_input;
        std::string line, echo;
    };
    const Case cases[] = {
        {"Enter ends", "abc\rmore", false, "abc", "abc"},
        {"backspace removes the last", "abx\x7f" "c\r", false, "abc", "abc"},
        {"backspace on nothing", "\x7f\x7f" "a\r", false, "a", "a"},
        {"end of input ends the line", "typed", true, "typed", "typed"},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        Place(10, 1);
        HeadlessInput(c.keys);
        if (c.end_input) HeadlessEndOfInput();
        EXPECT_EQ(ReadInputLine(), c.line) << c.name;
        EXPECT_EQ(RowText(10), c.echo) << c.name;
    }
    ResetHeadless();
    HeadlessSetOutputRedirected(true);
    HeadlessInput("quiet\r");
    EXPECT_EQ(ReadInputLine(), "quiet");
    EXPECT_EQ(HeadlessStandardOutput(), "");  // no echo into a redirected output
}

// Escape throws away what was typed and the line is read on; only the end
// of input ends a line without Enter. Keys typed before the Escape are
// queued as keys, so that the Escape is not read as the start of a sequence.
TEST(ReadInputLine, EscapeThrowsTheTypedLineAwayAndReadsOn) {
    struct Case {
        const char* name;
        std::string before_escape, after_escape;
        bool end_input;
        std::string line, echo;
    };
    const Case cases[] = {
        {"typed again after Escape", "yes", "no\r", false, "no", "no"},
        {"Escape then Enter gives nothing", "y", "\r", false, "", ""},
        {"Escape, then the input ends", "abc", "d", true, "d", "d"},
        {"Escape as the last key before the end", "abc", "", true, "", ""},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        Place(10, 1);
        for (char key : c.before_escape) QueueKey(key);
        QueueKey(27);
        HeadlessInput(c.after_escape);
        if (c.end_input) HeadlessEndOfInput();
        EXPECT_EQ(ReadInputLine(), c.line) << c.name;
        EXPECT_EQ(RowText(10), c.echo) << c.name;
    }
}

// Answers from a file: CR LF, LF and CR each end one line, also when the
// CR and its LF come in separate reads (a first line of 127 characters
// fills the first read up to its CR).
TEST(ReadInputLine, CrLfEndsOneLine) {
    const std::string long_line(127, 'x');
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
        {"LF", "one\ntwo\n", {"one", "two", ""}},
        {"CR", "one\rtwo\r", {"one", "two", ""}},
        {"an empty line between", "one\r\n\r\ntwo\r\n", {"one", "", "two"}},
        {"CR and LF in two reads", long_line + "\r\ny\r\n", {long_line.substr(0, 127), "y", ""}},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        HeadlessSetOutputRedirected(true);
        HeadlessInput(c.input);
        HeadlessEndOfInput();
        for (const std::string& line : c.lines) EXPECT_EQ(ReadInputLine(), line) << c.name;
    }
}
