// A document executable in a real pseudo-terminal: its first screen, the
// one-screen topic view, the monochrome set, finding its own file from
// anywhere, every byte value shown as its glyph, and the terminal put back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cp437.h"
#include "document_builder.h"
#include "document_layout.h"
#include "key_strings.h"
#include "manual_topic.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {
const std::string Labels =
    "PGUP, PGDN, HOME, END, F1=HELP, Left, Right                 ESC TO END";
const std::string Exit =
    "HELP                                             Press any key to exit";
// Where the reader puts the mouse pointer at start: row 1, column 10.
constexpr int PointerColumn = 10;

// The document's lines: "Line 01 of the document", ...
constexpr char LineForm[] = "Line %02d of the document";

// The cell's character, a cell never written and a no-break space counting
// as a blank.
char32_t Glyph(const ScreenCell& cell) {
    const char32_t shown = cell.text.empty() ? U' ' : cell.text[0];
    return shown == U'\u00a0' ? U' ' : shown;
}

PtyOptions ReaderIn(const std::string& program, const std::string& cwd) {
    PtyOptions options;
    options.argv = {program};
    options.cwd = cwd;
    return options;
}

// Removes the escape sequences from terminal output: CSI, OSC and DCS
// strings, and two- and three-byte escapes (charset choice, keypad modes).
std::string WithoutEscapeSequences(const std::string& out) {
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b' || i + 1 >= out.size()) {
            text += out[i];
            continue;
        }
        const char kind = out[i + 1];
        if (kind == '[') {  // CSI: parameters up to a final byte 0x40..0x7E
            size_t j = i + 2;
            while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
            i = j;
        } else if (kind == ']' || kind == 'P' || kind == '_') {  // OSC/DCS/APC up to BEL or ST
            size_t j = i + 2;
            while (j < out.size() && out[j] != '\x07' && !(out[j] == '\x1b' && j + 1 < out.size() && out[j + 1] == '\\')) ++j;
            i = j < out.size() && out[j] == '\x1b' ? j + 1 : j;
        } else if (kind == '(' || kind == ')' || kind == '#') {  // charset or line size
            i += 2;
        } else {
            i += 1;  // ESC 7, ESC 8, ESC =, ESC > and the like
        }
    }
    return text;
}

class ReaderE2eTest : public ::testing::Test {
protected:
    std::string Document(const std::string& text, const std::string& page_count = "  26",
                         const std::string& name = "DOC.EXE") {
        return WriteDocument(dir_.path(), name, page_count, text);
    }

    // Escape ends the reader; the terminal is as it was before it started.
    static void ExpectEscapeRestoresTerminal(PtyScreen& screen) {
        screen.Send(Xterm::Escape);
        EXPECT_EQ(screen.WaitExit(), 0);
        screen.Settle(std::chrono::milliseconds(100));
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_TRUE(screen.CursorVisible());
        EXPECT_FALSE(screen.MouseReporting());
    }

    TempDir dir_;
};

TEST_F(ReaderE2eTest, FirstScreenShowsTheCommandBarAndPageOne) {
    const std::string path = Document(NumberedLines(30, LineForm));
    ASSERT_FALSE(path.empty());
    PtyScreen screen(ReaderIn(path, dir_.path()));
    ASSERT_TRUE(screen.WaitForText(1, 55, "PAGE:1/  26")) << screen.RowText(1);
    ASSERT_TRUE(screen.WaitForText(25, 1, NumberedLine(LineForm, 24)));
    // The frame ends with the last cell of row 25, then the cursor, put on
    // row 2 and shown.
    EXPECT_TRUE(screen.WaitFor([&] {
        return screen.Cell(25, 80).bg == 7 && screen.CursorRow() == 2 && screen.CursorVisible();
    })) << screen.RowText(25);
    EXPECT_EQ(screen.RowText(1), "KIVO      " + Labels.substr(0, 44) + "PAGE:1/  26    " + Labels.substr(59));
    for (int column = 1; column <= 80; ++column) {
        if (column == PointerColumn) continue;
        const ScreenCell bar = screen.Cell(1, column);
        EXPECT_EQ(bar.fg, 15) << "bar column " << column;
        EXPECT_EQ(bar.bg, 1) << "bar column " << column;
    }
    // The mouse pointer waits just left of the first label, black on cyan.
    EXPECT_EQ(screen.Cell(1, PointerColumn).fg, 0);
    EXPECT_EQ(screen.Cell(1, PointerColumn).bg, 3);
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(screen.RowText(row), Padded(NumberedLine(LineForm, row - 1))) << "row " << row;
        for (int column = 1; column <= 80; column += 13) {
            const ScreenCell text = screen.Cell(row, column);
            EXPECT_EQ(text.fg, 0) << row << "," << column;
            EXPECT_EQ(text.bg, 7) << row << "," << column;
        }
    }
    EXPECT_TRUE(screen.AltScreen());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_EQ(screen.CursorRow(), 2);
    EXPECT_EQ(screen.CursorColumn(), 1);
    ExpectEscapeRestoresTerminal(screen);
}

TEST_F(ReaderE2eTest, PageDisplayShowsTheStoredPageCount) {
    const char* counts[] = {"   8", " 123", "9999"};
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        const std::string path = Document(NumberedLines(3, LineForm), count);
        PtyScreen screen(ReaderIn(path, dir_.path()));
        EXPECT_TRUE(screen.WaitForText(1, 55, std::string("PAGE:1/") + count)) << screen.RowText(1);
        ExpectEscapeRestoresTerminal(screen);
    }
}

TEST_F(ReaderE2eTest, OffsetOnTheCommandLineShowsOneTopicScreen) {
    const std::string path = Document(NumberedLines(60, LineForm));
    const int64_t line_20 = TextOrigin + static_cast<int64_t>(NumberedLines(19, LineForm).size());
    PtyOptions options = ReaderIn(path, dir_.path());
    options.argv.push_back(std::to_string(line_20));
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(1, 11, Exit)) << screen.RowText(1);
    ASSERT_TRUE(screen.WaitForText(2, 1, NumberedLine(LineForm, 20)));
    EXPECT_TRUE(screen.WaitForRow(1, "KIVO      " + Exit)) << screen.RowText(1);
    EXPECT_TRUE(screen.WaitForRow(25, Padded(NumberedLine(LineForm, 43)))) << screen.RowText(25);
    // Any key that is not a command ends the topic view.
    screen.Send("q");
    EXPECT_EQ(screen.WaitExit(), 0);
    screen.Settle(std::chrono::milliseconds(100));
    EXPECT_FALSE(screen.AltScreen());
}

// The manual document made by the build opens at its chapter on converting
// text files, the offset that the converter's help hands it.
TEST_F(ReaderE2eTest, ManualDocumentOpensAtItsTopic) {
    PtyOptions options = ReaderIn(BinaryPath("KIVO-DOC.EXE"), dir_.path());
    options.argv.push_back(std::to_string(ManualTopicOffset));
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(1, 11, Exit)) << screen.RowText(1);
    EXPECT_TRUE(screen.WaitForText(2, 1, "Chapter 2. Converting text files")) << screen.RowText(2);
    screen.Send(" ");
    EXPECT_EQ(screen.WaitExit(), 0);
}

TEST_F(ReaderE2eTest, MonochromeSetWithoutColours) {
    const std::string path = Document(NumberedLines(5, LineForm));
    PtyOptions options = ReaderIn(path, dir_.path());
    options.env["NO_COLOR"] = "1";
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(1, 55, "PAGE:1/  26"));
    ASSERT_TRUE(screen.WaitForText(2, 1, NumberedLine(LineForm, 1)));
    for (int column = 1; column <= 80; ++column) {
        if (column == PointerColumn) continue;
        EXPECT_TRUE(screen.Cell(1, column).reverse) << "bar column " << column;
    }
    for (int row = 2; row <= 25; row += 5) {
        const ScreenCell text = screen.Cell(row, 3);
        EXPECT_FALSE(text.reverse) << "row " << row;
        EXPECT_EQ(text.fg, 7);
        EXPECT_EQ(text.bg, 0);
    }
    ExpectEscapeRestoresTerminal(screen);
}

// The document reads its own file, not a file named like its name field in
// the current directory, and not by the name it was started under.
TEST_F(ReaderE2eTest, DocumentFindsItsOwnFileFromAnywhere) {
    const std::string original = Document(NumberedLines(10, LineForm));
    const std::string elsewhere = dir_.path() + "/elsewhere";
    const std::string work = dir_.path() + "/work";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory(work);
    const std::string renamed = elsewhere + "/renamed-document";
    std::filesystem::rename(original, renamed);
    // A different document under the field's name where it is run.
    WriteDocument(work, "DOC.EXE", "  26", "not this one\r\n");

    PtyScreen screen(ReaderIn(renamed, work));
    ASSERT_TRUE(screen.WaitForText(2, 1, NumberedLine(LineForm, 1))) << screen.RowText(2);
    EXPECT_TRUE(screen.WaitForRow(11, Padded(NumberedLine(LineForm, 10)))) << screen.RowText(11);
    ExpectEscapeRestoresTerminal(screen);
}

// Every byte value shows as its CP437 glyph; line ends (CR, LF) cut the
// rows and so are left out, Ctrl-Z only inside a line.
TEST_F(ReaderE2eTest, EveryByteShowsAsItsGlyphAndNoneReachesTheTerminalRaw) {
    std::string text;
    std::string rows[16];
    for (int high = 0; high < 16; ++high) {
        for (int low = 0; low < 16; ++low) {
            const int byte = high * 16 + low;
            if (byte == 10 || byte == 13) continue;
            rows[high] += static_cast<char>(byte);
        }
        rows[high] += '|';  // Ctrl-Z (in the second row) is never the last byte
        text += rows[high] + "\r\n";
    }
    const std::string path = Document(text);
    PtyScreen screen(ReaderIn(path, dir_.path()));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Text(17, 17, 1) == "|"; })) << screen.RowText(17);
    for (int high = 0; high < 16; ++high) {
        const std::string& row = rows[high];
        for (size_t i = 0; i < row.size(); ++i) {
            const auto byte = static_cast<uint8_t>(row[i]);
            char32_t expected = Cp437ToUnicode(byte);
            if (expected == U'\u00a0') expected = U' ';
            const ScreenCell cell = screen.Cell(high + 2, static_cast<int>(i) + 1);
            EXPECT_EQ(Glyph(cell), expected) << "byte " << int(byte) << " at row " << high + 2;
        }
    }
    // No byte of the text went out as a control: only escape sequences did.
    const std::string plain = WithoutEscapeSequences(screen.Output());
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto byte = static_cast<unsigned char>(plain[i]);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int(byte) << " at " << i;
        // C1 controls in UTF-8 (U+0080..U+009F) are controls too.
        if (byte == 0xC2 && i + 1 < plain.size()) {
            const auto next = static_cast<unsigned char>(plain[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
        }
    }
    ExpectEscapeRestoresTerminal(screen);
}

TEST_F(ReaderE2eTest, EmptyDocumentShowsBlankRows) {
    const std::string path = Document("");
    PtyScreen screen(ReaderIn(path, dir_.path()));
    ASSERT_TRUE(screen.WaitForText(1, 55, "PAGE:1/  26"));
    screen.Settle(std::chrono::milliseconds(100));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), Padded("")) << row;
    ExpectEscapeRestoresTerminal(screen);
}
}  // namespace
