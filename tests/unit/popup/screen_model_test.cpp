// The model of the child's screen, which catches up on a thread of its own
// behind the relay: whatever pieces the output comes in, and however far
// the relay runs ahead, what the model shows when it is looked at is what
// an emulator fed every byte at once shows; the safe moment is found where
// the output stands at the time it is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_model.h"

namespace {

// An emulator fed every byte at once, set up as the model's is.
class Reference {
public:
    Reference(int rows, int columns, bool utf8 = true) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, utf8 ? 1 : 0);
        vterm_output_set_callback(vt_, [](const char*, size_t, void*) {}, nullptr);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &callbacks_, nullptr);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~Reference() { vterm_free(vt_); }
    // In pieces, as the emulator keeps a run of text on its stack.
    void Feed(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 65536)
            vterm_input_write(vt_, bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
    }
    void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    VTermScreenCell Cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }
    VTermPos Cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
};

// The first difference between the model and the reference, "" when none.
std::string Difference(const Reference& reference) {
    for (int row = 0; row < ModelRows(); ++row)
        for (int column = 0; column < ModelColumns(); ++column) {
            VTermScreenCell cell{};
            if (!ModelCell(row, column, cell)) return "no cell at " + std::to_string(row);
            const VTermScreenCell want = reference.Cell(row, column);
            if (!std::equal(cell.chars, cell.chars + VTERM_MAX_CHARS_PER_CELL, want.chars) || cell.width != want.width ||
                cell.attrs.bold != want.attrs.bold || !vterm_color_is_equal(&cell.fg, &want.fg) ||
                !vterm_color_is_equal(&cell.bg, &want.bg))
                return "cell " + std::to_string(row) + "," + std::to_string(column);
        }
    const VTermPos want = reference.Cursor();
    if (CursorOfModel().row != want.row || CursorOfModel().column != want.col) return "cursor";
    return "";
}

// Numbered lines, every third in colour, bold every fifth.
std::string Lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        if (n % 3 == 0) text += "\x1b[3" + std::to_string(n % 7 + 1) + "m";  // SGR: a colour
        if (n % 5 == 0) text += "\x1b[1m";                                   // SGR: bold
        text += "line " + std::to_string(n) + " of the child's output\x1b[m\r\n";
    }
    return text;
}

// Numbered lines of UTF-8 text: accented, Cyrillic, wide (CJK, emoji) and
// combined characters, every third in colour; every seventh runs past the
// last column in wide characters (one that does not fit there wraps a
// column early), and every eleventh starts with a combining mark.
std::string Utf8Lines(int count) {
    const std::string han = "\xe6\x97\xa5";  // U+65E5, wide
    std::string text;
    for (int n = 1; n <= count; ++n) {
        if (n % 3 == 0) text += "\x1b[3" + std::to_string(n % 7 + 1) + "m";
        if (n % 11 == 0) text += "\xcc\x81";  // U+0301 COMBINING ACUTE ACCENT
        text += "l\xc3\xadnea " + std::to_string(n) + " \xd0\xa1\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0 " + han +
                "\xe6\x9c\xac \xf0\x9f\x98\x80 cafe\xcc\x81 \xe2\x9c\x93";
        if (n % 7 == 0)
            for (int wide = 0; wide < 41; ++wide) text += han;
        text += "\x1b[m\r\n";
    }
    return text;
}

// Lines of plain ASCII text, without pens.
std::string AsciiLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "ascii line " + std::to_string(n) + "\r\n";
    return text;
}

std::string Times(const std::string& text, int count) {
    std::string all;
    for (int n = 0; n < count; ++n) all += text;
    return all;
}

// The text with ASCII before it so that a UTF-8 character is cut at
// `offset`: its byte there is a continuation byte.
std::string CutAt(std::string text, size_t offset) {
    while ((static_cast<unsigned char>(text.at(offset)) & 0xC0) != 0x80) text.insert(0, "x");
    return text;
}

TEST(ScreenModel, ShowsWhatAnEmulatorFedAtOnceShowsWhateverThePieces) {
    struct Case {
        const char* what;
        std::string output;
        size_t piece;  // bytes the relay hands on at a time
        bool utf8 = true;
        // What a terminal is given to show the same, when not the output:
        // it draws no REP without a character before it to repeat, and
        // repeats a wide character only where the row holds it whole.
        std::string shown = "";
    };
    constexpr size_t Ring = size_t{4} << 20;  // the model's ring: what is queued wraps there
    // Bytes that are no whole UTF-8 character, each on a line.
    const char* const invalid[] = {
        "a\xa9" "b",                // a continuation byte alone
        "\xe6\x97",                // a character cut short by the CR (the emulator keeps it)
        "\xc0\xafx",               // an overlong form
        "\xed\xa0\x80y",           // a surrogate
        "\xf8\x88\x80\x80\x80z",   // a lead of five bytes
        "\xff\xfe\x9b" "31m",      // bytes never in UTF-8, then CSI's C1 byte: a continuation byte here
        "\xc3\r\n\xa9",            // a character cut by CR LF
    };
    std::string invalid_lines;
    for (int n = 0; n < 700; ++n) {
        invalid_lines += std::string(invalid[n % 7]) + "\r\n";
        invalid_lines += (n % 2 == 0 ? AsciiLines(50) + Utf8Lines(24) : Utf8Lines(50) + AsciiLines(24));
    }
    // Without UTF-8: pens and OSC as C1 controls, Latin-1 letters; an
    // OSC whose text holds lines (the emulator moves the cursor for their
    // controls and draws none of their text).
    std::string eight_bit;
    for (int n = 1; n <= 3000; ++n) eight_bit += "\x9b" "3" + std::to_string(n % 7 + 1) + "mcaf\xe9 " + std::to_string(n) + "\r\n";
    const std::string osc_of_lines = "\x9d" "0;" + AsciiLines(3000) + "\x07" "after";
    const std::string full_screen = "\x1b[?1049h\x1b[2J\x1b[5;10Hin the alternate screen\x1b[1;1Htop";
    const Case cases[] = {
        {"a short text, a byte at a time", Lines(40), 1},
        {"a long text in reads of 64 KiB", Lines(100000), 65536},
        {"a long text in small reads", Lines(100000), 517},
        {"a full-screen program after a long text", Lines(60000) + full_screen, 4096},
        {"back from the alternate screen", Lines(60000) + full_screen + "\x1b[?1049lafter", 65536},
        {"far ahead of the model (beyond its queue)", Lines(500000), 1 << 20},
        {"UTF-8 lines, a byte at a time", Utf8Lines(40), 1},
        {"a long UTF-8 text in small reads, characters cut across them and the ring's end",
         CutAt(Utf8Lines(60000), Ring), 4093},
        {"a long UTF-8 text in reads of 64 KiB", Utf8Lines(40000), 65536},
        {"a long UTF-8 text far ahead, a character cut at the ring's end", CutAt(Utf8Lines(125000), 2 * Ring), 1 << 20},
        // A lone mark joins the one on the line before it (the emulator
        // keeps where its last character was drawn, and scrolling moves
        // none): the last screen starts with such a pair.
        {"lines of a lone combining mark among the text", Times("x\r\n\xcc\x81\r\n\xcc\x81\r\n", 2000) + "x\r\n\xcc\x81\r\n", 4096},
        {"invalid UTF-8 among long runs of text", invalid_lines, 4096},
        {"a character cut before a long UTF-8 text", "\xe6\x97\r\n" + Utf8Lines(3000), 4096},
        {"a character cut before ASCII, then UTF-8 on the last screen", "\xe6\x97\r\n" + AsciiLines(3000) + Utf8Lines(24), 4096},
        {"the last character repeated (REP) after empty lines", Lines(3000) + Times("\r\n", 30) + "\x1b[5b", 4096},
        {"a mark put after the last character drawn, after a long text", Utf8Lines(3000) + "last line\r\n\x1b[25;10H\xcc\x81\x1b[3b", 4096},
        {"a single shift (SS2 of the DEC graphics) before a long text", "\x1b*0\x1bN" + Lines(3000), 4096},
        {"C1 pens and Latin-1 text without UTF-8", eight_bit + AsciiLines(30), 4096, false},
        {"a C1 pen before a long text without UTF-8", AsciiLines(3000) + "\x9b" "1;33m" + AsciiLines(3000), 4096, false},
        {"an OSC of lines as a C1 control without UTF-8", AsciiLines(10) + osc_of_lines, 4096, false},
        {"a single shift as a C1 control (SS2) without UTF-8", "\x1b*0\x8e" + Lines(3000), 4096, false},
        // REP (CSI Ps b) draws the last character again; where there is
        // none, or it takes no cell, the emulator would loop forever.
        {"REP as the first output, a byte at a time", "\x1b[3bafter", 1, true, "after"},
        {"REP as the first output in one read", "\x1b[3b" + Lines(40), 4096, true, Lines(40)},
        {"REP after a normal character, a byte at a time", "ab\x1b[3bc\x1b[b", 1},
        {"REP of many after a normal character", "x\x1b[10;70Hy\x1b[99999b\x1b[b", 4096},
        // The emulator's end column would overflow an int: as many as the row holds.
        {"REP of the most a count holds", "ab\x1b[1;6Hc\x1b[2147483647b\x1b[2;79H\xe6\x97\xa5\x1b[3;76H\x1b[2147483647b", 4096, true,
         "ab\x1b[1;6Hc\x1b[80b\x1b[2;79H\xe6\x97\xa5\x1b[3;76H\x1b[4b"},
        {"REP of a count past what the emulator reads", "ab\x1b[99999999999999b", 4096, true, "ab\x1b[80b"},
        {"REP after a lone combining mark", "x\x1b[5;5H\xcc\x81\x1b[3b", 1, true, "x\x1b[5;5H\xcc\x81"},
        {"REP after a mark that joined its letter", "x\xcc\x81\x1b[3b", 1},
        {"REP after a lone mark, after a long text", Lines(3000) + "\x1b[25;10H\xcc\x81\x1b[3b", 4096, true,
         Lines(3000) + "\x1b[25;10H\xcc\x81"},
        {"REP cut across reads after a lone mark", "x\x1b[5;5H\xcc\x81\x1b[2" "5b", 13, true, "x\x1b[5;5H\xcc\x81"},
        {"REP after a C1 control's code point", "xy\xc2\x85\x1b[3b", 1, true, "xy\x1b[3b"},
        // A C1 control's code point in UTF-8 is no character: the emulator
        // would draw it and move the cursor back, to before the row's start
        // from the first column, where it erases and inserts outside the
        // screen.
        {"C1 controls' code points, then an erase, an erase of characters and an insertion",
         "\xc2\x80\x1b[X\xc2\x85\x1b[K\x1b[4h\xc2\x9fx\xc2\x80\xc2\x80yz", 4096, true, "\x1b[X\x1b[K\x1b[4hxyz"},
        {"C1 controls' code points cut across reads", "ab\xc2\x85" "cd\xc2\x80", 1, true, "abcd"},
        // The emulator counts U+3099 and U+302A-F two columns wide and adds
        // up the widths of marks given with their character: a character
        // would grow wider than the screen, which it writes past. Each
        // given apart (a NUL between is nothing), they join it as a
        // terminal joins them.
        {"more wide marks after a character than the screen is wide", "a" + Times("\xe3\x82\x99", 45) + "b\r\n", 4096, true,
         "a" + Times(std::string(1, '\0') + "\xe3\x82\x99", 45) + "b\r\n"},
        {"a kana and its voicing mark, decomposed", Times("\xe3\x81\x8b\xe3\x82\x99 \xe3\x80\x85\xe3\x80\xaa\r\n", 30), 7, true,
         Times("\xe3\x81\x8b" + std::string(1, '\0') + "\xe3\x82\x99 \xe3\x80\x85" + std::string(1, '\0') + "\xe3\x80\xaa\r\n", 30)},
        {"C1 controls' code points at a long text's skip point", Times("line\r\n\xc2\x85\xcc\x81", 3000), 4096, true,
         Times("line\r\n\xcc\x81", 3000)},
        {"REP after a wide character", "\xe6\x97\xa5\x1b[4b", 1},
        {"REP of a wide character to the last column", "\xe6\x97\xa5\x1b[1;75H\x1b[10b", 4096},
        {"REP of a wide character across the screen's edge", "\xe6\x97\xa5\x1b[1;76H\x1b[9b", 4096, true,
         "\xe6\x97\xa5\x1b[1;76H\xe6\x97\xa5\xe6\x97\xa5"},
        {"REP of a wide character at the last column", "\xe6\x97\xa5\x1b[1;80H\x1b[b", 1, true, "\xe6\x97\xa5\x1b[1;80H"},
        // DECALN fills the screen with E, the selective erase keeps a
        // protected character: neither is a character drawn for REP.
        {"REP after DECALN before any character", "\x1b#8\x1b[3b", 1, true, "\x1b#8"},
        {"REP after DECALN after a character", "x\x1b#8\x1b[3b", 4096},
        {"REP after DECALN and a row made double height, before any character", "\x1b#8\x1b#4\x1b[0;5b", 1, true, "\x1b#8\x1b#4"},
        {"REP after a lone mark and a selective erase at a protected character",
         "\x1b[1;80H\x1b[1\"qx\x1b[1;79H\xcc\x81\x1b[1;80H\x1b[?K\x1b[3b", 1, true,
         "\x1b[1;80H\x1b[1\"qx\x1b[1;79H\xcc\x81\x1b[1;80H\x1b[?K"},
        {"REP before any character, without UTF-8", "\x9b" "3b\x1b[3bafter", 1, false, "after"},
        // Terminals ignore SOS, PM and APC strings; the emulator would draw their text.
        {"APC, PM and SOS strings", "left\x1b_Gf=100;AAAA\x1b\\ mid\x1b^pm\x1b\\ \x1bXsos\x1b\\right", 3, true,
         "left mid right"},
        {"an APC after a long run of text", Lines(3000) + "\x1b_Gpayload\x1b\\tail\r\n" + Lines(10), 4096, true,
         Lines(3000) + "tail\r\n" + Lines(10)},
        {"APC and PM as C1 bytes, without UTF-8", "a\x9fpayload\x9c" "b\x9epm\x1b\\c", 1, false, "abc"},
    };
    // The emulator on the relay's thread, and on a thread of its own.
    for (const bool own_thread : {false, true})
        for (const Case& c : cases) {
            StartScreenModel(25, 80, c.utf8);
            if (own_thread) MoveScreenModelToItsOwnThread();
            Reference reference(25, 80, c.utf8);
            for (size_t at = 0; at < c.output.size(); at += c.piece)
                FeedScreenModel(c.output.data() + at, std::min(c.piece, c.output.size() - at));
            reference.Feed(c.shown.empty() ? c.output : c.shown);
            EXPECT_EQ(Difference(reference), "") << c.what << (own_thread ? " (own thread)" : "");
            EXPECT_TRUE(ScreenModelAtGround()) << c.what;
            StopScreenModel();
        }
}

TEST(ScreenModel, TheSafeMomentIsWhereTheOutputStandsWhenAsked) {
    StartScreenModel(25, 80, true);
    const std::string before = Lines(50000);
    FeedScreenModel(before.data(), before.size());
    const std::string cut = "text \x1b[3";  // a colour cut in two
    FeedScreenModel(cut.data(), cut.size());
    EXPECT_FALSE(ScreenModelAtGround());
    const std::string rest = "1mred\x1b[m";
    EXPECT_EQ(FeedScreenModelUntilGround(rest.data(), rest.size()), 2u);  // "1m" ends the sequence
    EXPECT_TRUE(ScreenModelAtGround());
    FeedScreenModel(rest.data() + 2, rest.size() - 2);
    Reference reference(25, 80);
    reference.Feed(before + cut + rest);
    EXPECT_EQ(Difference(reference), "");
    StopScreenModel();
}

TEST(ScreenModel, AResizeComesAfterTheOutputBeforeIt) {
    StartScreenModel(25, 80, true);
    Reference reference(25, 80);
    const std::string first = Lines(30000), second = Lines(70) + "\x1b[10;50Hhere";
    FeedScreenModel(first.data(), first.size());
    reference.Feed(first);
    ResizeScreenModel(40, 120);
    reference.Resize(40, 120);
    FeedScreenModel(second.data(), second.size());
    reference.Feed(second);
    EXPECT_EQ(ModelRows(), 40);
    EXPECT_EQ(ModelColumns(), 120);
    EXPECT_EQ(Difference(reference), "");
    StopScreenModel();
}

// A screen narrower than a wide character: the emulator would write it
// past its row. The model's emulator is a few columns wide at least; the
// model shows the screen's own columns of it.
TEST(ScreenModel, AScreenOfOneColumnTakesWideCharacters) {
    StartScreenModel(5, 1, true);
    const std::string output = "\xe6\x97\xa5x\xe6\x97\xa5";
    FeedScreenModel(output.data(), output.size());
    VTermScreenCell cell{};
    ASSERT_TRUE(ModelCell(0, 0, cell));
    EXPECT_EQ(cell.chars[0], 0x65E5u);
    EXPECT_FALSE(ModelCell(0, 1, cell)) << "the screen's one column only";
    ResizeScreenModel(5, 1);
    FeedScreenModel(output.data(), output.size());
    EXPECT_TRUE(ScreenModelAtGround());
    StopScreenModel();
}

// The pen that text scrolled away leaves behind is the pen of what stays:
// a long run is not drawn line by line, its pen sequences are.
TEST(ScreenModel, ThePenOfTextScrolledAwayStays) {
    struct Case {
        const char* what;
        std::string before;  // scrolled away
    };
    // Bold set inside the run, then colours that never reset the pen.
    std::string colours_unreset = "first\r\n\x1b[1m";
    for (int n = 1; n <= 3000; ++n) colours_unreset += "\x1b[3" + std::to_string(n % 7 + 1) + "mline " + std::to_string(n) + "\r\n";
    const Case cases[] = {
        {"bold, then colours never reset", colours_unreset},
        {"bold, then the primary font (a number with a zero)", colours_unreset + "\x1b[10m"},
        {"bold, then a reset whose first parameter is left out", colours_unreset + "\x1b[;34m"},
        {"bold, then a reset with bold and a colour", colours_unreset + "\x1b[0;1;35m"},
        {"bold, then a zero after a colour", colours_unreset + "\x1b[36;0;31m"},
        {"reset lines, then bold and a colour", Lines(3000) + "\x1b[1;33m"},
        {"a background over a reset", Lines(3000) + "\x1b[m\x1b[44m\x1b[K"},
    };
    std::string visible;
    for (int n = 1; n <= 40; ++n) visible += "plain line " + std::to_string(n) + "\r\n";
    for (const Case& c : cases) {
        StartScreenModel(25, 80, true);
        Reference reference(25, 80);
        const std::string output = c.before + visible;
        for (size_t at = 0; at < output.size(); at += 4096)
            FeedScreenModel(output.data() + at, std::min<size_t>(4096, output.size() - at));
        reference.Feed(output);
        EXPECT_EQ(Difference(reference), "") << c.what;
        StopScreenModel();
    }
}

}  // namespace
