// The presenter: frames carry only changed cells, cursor moves and colour
// changes only where needed, PC colours in terminal numbering, glyphs for
// every byte, the monochrome mapping, the mouse pointer and small terminals.
#include "screen/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp437.h"
#include "utf8.h"
#include "screen/drawing.h"
#include "headless_backend.h"
#include "input/mouse.h"
#include "screen/text_memory.h"

namespace {
class Presenter : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetHeadless();
        SetPresenterMonochrome(false);
        SetPresenterSevenBit(false);
        SetPresenterDirectColour(false);
        SetPresenterTerminalSize(25, 80);
        InvalidatePresenter();
        Frame();  // the terminal now shows the blank screen
    }
    static std::string Frame() {
        std::string out;
        PresentTo(out);
        return out;
    }
};

// The first offending byte: a control byte outside an escape sequence, or
// DEL; -1 when every control byte starts a CSI or DEC private sequence.
int FirstBadByte(const std::string& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(out[i]);
        if (byte == 0x1B) {
            if (i + 1 >= out.size() || out[i + 1] != '[') return static_cast<int>(i);
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
            if (i >= out.size()) return static_cast<int>(i);
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) return static_cast<int>(i);
    }
    return -1;
}

// The printable text of a frame, escape sequences removed.
std::string WithoutSequences(const std::string& out) {
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
            continue;
        }
        text += out[i];
    }
    return text;
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}
}  // namespace

TEST_F(Presenter, UnchangedScreenWritesNothing) {
    EXPECT_EQ(Frame(), "");
    WriteAt("A", 3, 3, 7);
    Frame();
    EXPECT_EQ(Frame(), "");
}

TEST_F(Presenter, ChangedCellGetsPositionColourAndGlyph) {
    WriteAt("\xC9", 5, 10, 31);
    EXPECT_EQ(Frame(), "\x1b[5;10H"        // to the cell
                       "\x1b[0;97;44m"     // white on blue
                       "\xE2\x95\x94"      // ╔
                       "\x1b[1;1H");       // the cursor back to its cell
}

TEST_F(Presenter, NeighboursShareOnePositionAndOneColour) {
    WriteAt("ABC", 2, 1, 31);
    WriteAt("D", 2, 4, 0x70);
    WriteAt("E", 2, 6, 0x70);
    EXPECT_EQ(Frame(), "\x1b[2;1H\x1b[0;97;44mABC\x1b[0;30;47mD\x1b[2;6HE\x1b[1;1H");
}

TEST_F(Presenter, ColourChangeAloneRewritesTheCell) {
    WriteAt("K", 1, 1, 7);
    Frame();
    WriteAt("K", 1, 1, 0x40);
    EXPECT_EQ(Frame(), "\x1b[0;30;41mK\x1b[1;1H");  // the terminal cursor is already there
}

TEST_F(Presenter, AfterTheLastColumnTheNextCellIsPositioned) {
    WriteAt("YZ", 3, 80, 7);
    EXPECT_EQ(Frame(), "\x1b[3;80HY\x1b[4;1HZ\x1b[1;1H");  // grey on black is still in force
}

TEST_F(Presenter, CursorFollowsMemoryAndVisibilityOnlyWhenChanged) {
    SetCursor(12, 40);
    EXPECT_EQ(Frame(), "\x1b[12;40H");
    SetCursor(Keep, Keep, 0);
    EXPECT_EQ(Frame(), "\x1b[?25l");
    EXPECT_EQ(Frame(), "");
    SetCursor(Keep, Keep, 1);
    EXPECT_EQ(Frame(), "\x1b[?25h");
}

TEST_F(Presenter, FullRedrawResetsAndWritesEveryCell) {
    DrawBox(1, 1, 25, 80, 2, 31);
    Frame();
    InvalidatePresenter();
    std::string out = Frame();
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);  // starts with a reset and a clear
    std::string expected;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) AppendUtf8(expected, CellAt(row, column).character);
    EXPECT_EQ(WithoutSequences(out), expected);
    EXPECT_EQ(Count(out, "\x1b[0;97;44m"), 24u);  // row 1 on, then at column 80 of rows 2-24
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(Frame(), "");
}

TEST_F(Presenter, NoByteOfTheScreenReachesTheTerminalAsAControl) {
    for (int code = 0; code < 256; ++code) {
        CellAt(code / 80 + 1, code % 80 + 1) = Cell{Cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code)};
    }
    InvalidatePresenter();
    std::string out = Frame();
    EXPECT_EQ(FirstBadByte(out), -1);
    std::string glyphs;
    for (int code = 0; code < 256; ++code) AppendCp437AsUtf8(glyphs, static_cast<uint8_t>(code));
    EXPECT_EQ(WithoutSequences(out).substr(0, glyphs.size()), glyphs);
}

// Cells hold any value: the controls among them (C0, DEL, C1) and values
// that are no character still never reach the terminal as controls.
TEST_F(Presenter, NoCharacterOfACellReachesTheTerminalAsAControl) {
    struct Case {
        char32_t character;
        const char* shown;
    } cases[] = {
        {0x1B, "\u2190"},  // ESC as its PC glyph
        {0x09, "\u25cb"},
        {0x7F, "\u2302"},
        {0x85, "\ufffd"},  // NEL
        {0x9B, "\ufffd"},  // CSI
        {0xD800, "\ufffd"},
        {0x10FFFF + 2, "\ufffd"},
        {0x00E9, "\u00e9"},
    };
    for (const Case& c : cases) {
        ResetTextMemory();
        CellAt(1, 1) = Cell{c.character, 7};
        InvalidatePresenter();
        const std::string out = Frame();
        EXPECT_EQ(FirstBadByte(out), -1) << static_cast<unsigned>(c.character);
        EXPECT_EQ(WithoutSequences(out).substr(0, std::string(c.shown).size()), c.shown)
            << static_cast<unsigned>(c.character);
    }
}

TEST_F(Presenter, PcColoursInTerminalNumbers) {
    struct Case {
        int attribute;
        const char* sgr;
    };
    const Case cases[] = {
        {31, "\x1b[0;97;44m"},     // white on blue
        {23, "\x1b[0;37;44m"},     // light grey on blue
        {7, "\x1b[0;37;40m"},      // light grey on black
        {56, "\x1b[0;90;46m"},     // dark grey on cyan
        {64, "\x1b[0;30;41m"},     // black on red
        {80, "\x1b[0;30;45m"},     // black on magenta
        {112, "\x1b[0;30;47m"},    // black on light grey
        {0x62, "\x1b[0;32;43m"},   // green on brown
        {0x0C, "\x1b[0;91;40m"},   // light red
        {0x09, "\x1b[0;94;40m"},   // light blue
        {0x0E, "\x1b[0;93;40m"},   // yellow
        {0x03, "\x1b[0;36;40m"},   // cyan
        {0x9E, "\x1b[0;5;93;44m"}, // blinking yellow on blue
    };
    for (const Case& c : cases) {
        WriteAt("x", 10, 10, c.attribute);
        std::string out = Frame();
        EXPECT_NE(out.find(std::string(c.sgr) + "x"), std::string::npos) << c.attribute;
        WriteAt(" ", 10, 10, 0x01);  // a colour none of the cases has
        Frame();
    }
}

// A terminal that announces direct colour gets the PC's own RGB values.
TEST_F(Presenter, DirectColourSendsThePcColoursAsRgb) {
    SetPresenterDirectColour(true);
    struct Case {
        int attribute;
        const char* sgr;
    };
    const Case cases[] = {
        {0x17, "\x1b[0;38;2;170;170;170;48;2;0;0;170m"},   // light grey on blue
        {0x1F, "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},   // white on blue
        {0x38, "\x1b[0;38;2;85;85;85;48;2;0;170;170m"},    // dark grey on cyan
        {0x40, "\x1b[0;38;2;0;0;0;48;2;170;0;0m"},         // black on red
        {0x50, "\x1b[0;38;2;0;0;0;48;2;170;0;170m"},       // black on magenta
        {0x62, "\x1b[0;38;2;0;170;0;48;2;170;85;0m"},      // green on brown
        {0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},        // brown
        {0x09, "\x1b[0;38;2;85;85;255;48;2;0;0;0m"},       // light blue
        {0x0A, "\x1b[0;38;2;85;255;85;48;2;0;0;0m"},       // light green
        {0x0B, "\x1b[0;38;2;85;255;255;48;2;0;0;0m"},      // light cyan
        {0x0C, "\x1b[0;38;2;255;85;85;48;2;0;0;0m"},       // light red
        {0x0D, "\x1b[0;38;2;255;85;255;48;2;0;0;0m"},      // light magenta
        {0x0E, "\x1b[0;38;2;255;255;85;48;2;0;0;0m"},      // yellow
        {0xCF, "\x1b[0;5;38;2;255;255;255;48;2;170;0;0m"}, // blinking white on red
    };
    for (const Case& c : cases) {
        WriteAt("x", 10, 10, c.attribute);
        std::string out = Frame();
        EXPECT_NE(out.find(std::string(c.sgr) + "x"), std::string::npos) << c.attribute << " " << out;
        WriteAt(" ", 10, 10, 0x01);  // a colour none of the cases has
        Frame();
    }
    // The monochrome set wins: no colours at all.
    SetPresenterMonochrome(true);
    EXPECT_EQ(Frame().find("38;2"), std::string::npos);
    SetPresenterDirectColour(false);
}

TEST_F(Presenter, MonochromeShowsNormalBrightReverseAndBlink) {
    struct Case {
        int attribute;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, "\x1b[0m"},      // normal
        {0x70, "\x1b[0;7m"},    // reverse
        {0x1F, "\x1b[0;7;1m"},  // any background is reverse
        {0x0F, "\x1b[0;1m"},    // bright
        {0x87, "\x1b[0;5m"},    // blink
        {0xF0, "\x1b[0;7;5m"},
    };
    SetPresenterMonochrome(true);
    Frame();
    WriteAt(" ", 10, 10, 0xFF);  // reverse, bright and blink: a look none of the cases has
    Frame();
    for (const Case& c : cases) {
        WriteAt("x", 10, 10, c.attribute);
        std::string out = Frame();
        EXPECT_EQ(out, "\x1b[10;10H" + std::string(c.sgr) + "x\x1b[1;1H") << c.attribute;
        WriteAt(" ", 10, 10, 0xFF);
        Frame();
    }
    // Attributes that look alike write no new SGR.
    WriteAt("ab", 12, 1, 0x70);
    WriteAt("c", 12, 3, 0x40);
    EXPECT_EQ(Frame(), "\x1b[12;1H\x1b[0;7mabc\x1b[1;1H");
}

TEST_F(Presenter, MonochromeSwitchRedrawsWithoutColours) {
    WriteAt("BAR", 1, 1, 31);
    Frame();
    SetPresenterMonochrome(true);
    std::string out = Frame();
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(out.find("\x1b[0;3"), std::string::npos);  // no colour SGR at all
    EXPECT_EQ(out.find(";4"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;7;1mBAR"), std::string::npos);
}

TEST_F(Presenter, PointerIsDrawnThroughTheMasksOverMemory) {
    int present = 0;
    MouseReset(present);
    MouseTextCursor(-1, -2);  // foreground kept, background inverted
    MouseReport(4, 3, 0, 0);
    WriteAt("P", 3, 4, 0x1F);
    Frame();
    MouseShow();
    // (1F50h AND 7FFFh) XOR 7000h = 6F50h: white on brown.
    EXPECT_EQ(Frame(), "\x1b[3;4H\x1b[0;97;43mP\x1b[1;1H");
    EXPECT_EQ(CellAt(3, 4).attribute, 0x1F);  // memory keeps its own colour

    MouseReport(5, 3, 0, 0);
    EXPECT_EQ(Frame(), "\x1b[3;4H\x1b[0;97;44mP\x1b[0;37;47m \x1b[1;1H");  // old cell back, new one inverted

    MouseHide();
    EXPECT_EQ(Frame(), "\x1b[3;5H\x1b[0;37;40m \x1b[1;1H");
}

// The frame's bytes with the CSI sequences (CUP, SGR, ...) taken out; the
// character-set switches ESC ( 0 and ESC ( B stay.
std::string WithoutCsi(const std::string& out) {
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
            continue;
        }
        text += out[i];
    }
    return text;
}

// With a locale that is not UTF-8 only 7-bit bytes go out, whatever the
// screen holds: box pieces from the DEC line-drawing set, other glyphs as
// ASCII stand-ins, and every frame ends with ASCII designated again.
TEST_F(Presenter, SevenBitTerminalGetsNoByteAbove7F) {
    SetPresenterSevenBit(true);
    for (int code = 0; code < 256; ++code)
        WriteAt(std::string(1, static_cast<char>(code)), 2 + code / 64, 1 + code % 64, 0x17);
    const std::string out = Frame();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(out[i]), 0x80) << "byte " << i;
    // The only control bytes are those that begin CSI or SCS sequences.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte == 0x1B)
            ASSERT_TRUE(i + 1 < out.size() && (out[i + 1] == '[' || out[i + 1] == '(')) << i;
        else
            ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int(byte) << " at " << i;
    }
    EXPECT_EQ(Count(out, "\x1b(0"), Count(out, "\x1b(B"));
    EXPECT_EQ(out.substr(out.rfind("\x1b("), 3), "\x1b(B");  // ASCII again at the end
    SetPresenterSevenBit(false);
}

TEST_F(Presenter, SevenBitGlyphsAreLineDrawingOrAsciiStandIns) {
    SetPresenterSevenBit(true);
    Frame();
    struct Case {
        std::string cells;
        std::string shown;
    };
    const Case cases[] = {
        {"\xC9\xCD\xCD\xBB", "\x1b(0lqqk\x1b(B"},  // ╔══╗: one switch for the row
        {"\xDA\xC4\xBF\xB3\xC0\xD9", "\x1b(0lqkxmj\x1b(B"},  // ┌─┐│└┘
        {"\xC3\xB4\xC2\xC1\xC5", "\x1b(0tuwvn\x1b(B"},     // ├┤┬┴┼
        {"\xBA\xC8\xBC", "\x1b(0xmj\x1b(B"},                 // ║╚╝
        {"a\xC4" "a", "a\x1b(0q\x1b(Ba"},                         // back to ASCII for a letter
        {"\xB1\xF8\xF1\xF3\xF2\xE3\x9C\xFA", "\x1b(0afgyz{}~\x1b(B"},  // ▒°±≤≥π£·
        {"\x82\x8E\xA4\x9A\xE1", "eAnUB"},                   // éÄñÜß
        {"\x1B\x1A\x18\x19\x7F\xFF\xDB", "<>^v^ #"},        // ←→↑↓⌂ no-break space █
        {"`q", "`q"},                                           // ASCII stays ASCII
    };
    for (const Case& c : cases) {
        ClearRect(3, 1, 3, 80, 7, -1);
        Frame();
        WriteAt(c.cells, 3, 1, 7);
        EXPECT_EQ(WithoutCsi(Frame()), c.shown) << c.shown;
    }
    SetPresenterSevenBit(false);
}

// The monochrome pointer would be reverse video like the command bar: it
// turns reverse video to normal and normal to reverse instead.
TEST_F(Presenter, MonochromePointerShowsOnTheBarAndOnTheText) {
    SetPresenterMonochrome(true);
    int present = 0;
    MouseReset(present);
    MouseTextCursor(7, 7);
    WriteAt("PGUP", 1, 11, 0x70);
    WriteAt("text", 5, 11, 0x07);
    MouseReport(12, 1, 0, 0);
    Frame();
    MouseShow();
    EXPECT_EQ(Frame(), "\x1b[1;12HG\x1b[1;1H");  // normal video (written last) in the bar
    MouseReport(12, 5, 0, 0);
    // The bar's cell back as reverse video, the pointer reverse on the text.
    EXPECT_EQ(Frame(), "\x1b[1;12H\x1b[0;7mG\x1b[5;12He\x1b[1;1H");
    MouseReport(13, 5, 0, 0);
    EXPECT_EQ(Frame(), "\x1b[5;12H\x1b[0me\x1b[0;7mx\x1b[1;1H");
}

// The rows of text a frame writes, each placed by a CUP to its column 1.
std::vector<std::string> RowsWritten(const std::string& out) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b') {
            rows.back() += out[i];
            continue;
        }
        size_t end = out.find_first_of("ABCDEFGHJKmlhH", i + 2);
        if (out[end] == 'H') rows.emplace_back();
        i = end;
    }
    return rows;
}

// The notice names what is needed, what there is and the way out, wrapped
// to the terminal's width and cut at its last row.
TEST_F(Presenter, SmallTerminalNoticeSaysWhatIsNeededWrappedToTheWidth) {
    struct Case {
        int rows, columns;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {24, 80, {"KIVO needs 80 x 25, this terminal is 80 x 24: make the window one row taller, or",
                  "press Esc to leave"}},
        {24, 132, {"KIVO needs 80 x 25, this terminal is 132 x 24: make the window one row taller, or press Esc to leave"}},
        {25, 79, {"KIVO needs 80 x 25, this terminal is 79 x 25: make the window one column wider,",
                  "or press Esc to leave"}},
        {10, 40, {"KIVO needs 80 x 25, this terminal is 40", "x 10: make the window 40 columns wider",
                  "and 15 rows taller, or press Esc to", "leave"}},
        {4, 20, {"KIVO needs 80 x 25,", "this terminal is 20", "x 4: make the window", "60 columns wider and"}},
        {3, 8, {"KIVO", "needs 80", "x 25,"}},
    };
    for (const Case& c : cases) {
        SetPresenterTerminalSize(c.rows, c.columns);
        EXPECT_EQ(RowsWritten(Frame()), c.lines) << c.rows << " x " << c.columns;
    }
}

TEST_F(Presenter, SmallTerminalShowsANoticeUntilLargeEnough) {
    WriteAt("TEXT", 2, 1, 7);
    SetPresenterTerminalSize(24, 80);
    std::string out = Frame();
    EXPECT_NE(out.find("KIVO needs 80 x 25, this terminal is 80 x 24"), std::string::npos);
    EXPECT_EQ(out.find("TEXT"), std::string::npos);
    EXPECT_EQ(Frame(), "");
    WriteAt("MORE", 3, 1, 7);
    EXPECT_EQ(Frame(), "");

    SetPresenterTerminalSize(25, 79);
    EXPECT_NE(Frame().find("KIVO needs 80 x 25, this terminal is 79 x 25"), std::string::npos);

    SetPresenterTerminalSize(40, 132);
    out = Frame();
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_NE(out.find("TEXT"), std::string::npos);
    EXPECT_NE(out.find("MORE"), std::string::npos);
    EXPECT_EQ(Frame(), "");
}

// A wide character takes its cell and the next: one character for both in
// a UTF-8 locale, the next cell placed explicitly (terminals' width tables
// differ), "??" in 7-bit; a second cell without its first shows as a blank
// (as the blank screen was, so nothing is written); a wide character that
// gives way to two narrow ones is written over in both cells.
TEST_F(Presenter, WideCharacterFillsTwoCells) {
    struct Case {
        const char* what;
        bool seven_bit;
        std::vector<Cell> row;  // from column 10
        const char* text;       // what the frame writes, sequences removed
        size_t moves;           // cursor moves on row 3
    } cases[] = {
        {"wide, then narrow", false, {{0x4E2D, 7}, {WideCharacterRight, 7}, {'x', 7}}, "\xe4\xb8\xadx", 2},
        {"two wide", false,
         {{0x4E2D, 7}, {WideCharacterRight, 7}, {0x1F600, 7}, {WideCharacterRight, 7}},
         "\xe4\xb8\xad\xf0\x9f\x98\x80", 2},
        {"7-bit", true, {{0x4E2D, 7}, {WideCharacterRight, 7}, {'x', 7}}, "??x", 1},
        {"a second cell alone", false, {{'a', 7}, {WideCharacterRight, 7}, {WideCharacterRight, 7}}, "a", 1},
    };
    for (const Case& c : cases) {
        SetPresenterSevenBit(c.seven_bit);
        ResetTextMemory();
        InvalidatePresenter();
        Frame();
        for (size_t i = 0; i < c.row.size(); ++i) CellAt(3, 10 + static_cast<int>(i)) = c.row[i];
        const std::string out = Frame();
        EXPECT_EQ(WithoutSequences(out), c.text) << c.what;
        EXPECT_EQ(Count(out, "\x1b[3;"), c.moves) << c.what;
        if (c.moves == 2) {
            EXPECT_NE(out.find("\x1b[3;12H"), std::string::npos) << c.what;
        }
        EXPECT_EQ(Frame(), "") << c.what;
    }
    SetPresenterSevenBit(false);
    ResetTextMemory();
    InvalidatePresenter();
    Frame();
    CellAt(3, 10) = Cell{0x4E2D, 7};
    CellAt(3, 11) = Cell{WideCharacterRight, 7};
    Frame();
    CellAt(3, 10) = Cell{'a', 7};
    CellAt(3, 11) = Cell{'b', 7};
    EXPECT_EQ(WithoutSequences(Frame()), "ab");
    // Only the second cell changes back: the wide character is written whole.
    CellAt(3, 10) = Cell{0x4E2D, 7};
    CellAt(3, 11) = Cell{WideCharacterRight, 7};
    Frame();
    CellAt(3, 10) = Cell{0x4E2D, 7};
    EXPECT_EQ(Frame(), "");
}
