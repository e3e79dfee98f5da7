// Runs of plain text in the child's output: where they end, sixteen bytes at
// a time or not, with UTF-8 or without, where the model may skip to, and
// the pen at a run's end from its pen sequences.
#include "plain_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each case goes through the finder twice, once per mode, over the same bytes. A run stops before
// the first thing it can't take whole, so a cut or unsuitable sequence leaves the end at its ESC,
// and a cut or malformed character leaves it at its lead byte, not somewhere inside.
TEST(PlainRun, EndsAtTheFirstByteOfNoRun) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t end;       // without UTF-8: every byte from 0x80 up ends a run
        // The modes part where a character is whole: in "ab\xc3\xa9\xa9cd" the lead byte at 2 ends
        // the run without UTF-8, while with it bytes 2 and 3 are one character and the stray
        // continuation byte at 4 ends it.
        size_t utf8_end;  // with UTF-8: whole characters are plain
    };
    const std::string line = "000000000001 the quick brown fox jumps over the lazy dog\r\n";  // 59 bytes
    const std::string han = "\xe6\x97\xa5";                                                // U+65E5, wide
    std::string han_lines;
    // Each line is exactly 16 bytes: two characters (6), a pen (5), a character (3) and CR LF (2).
    // Every sixteen bytes therefore hold some from 0x80 up. The case that takes the first 30 bytes
    // stops after the second line's last character, so the byte put there is a stray one. Changing
    // a line's length breaks both.
    for (int n = 0; n < 30; ++n) han_lines += han + han + "\x1b[3" + std::to_string(n % 7) + "m" + han + "\r\n";
    const Case cases[] = {
        {"nothing", "", 0, 0},
        {"text, tabs and backspaces", "a\tb\bc\r\n", 7, 7},
        {"many lines", line + line + line, 3 * line.size(), 3 * line.size()},
        {"a line of colour", "\x1b[31m" + line + "\x1b[m", 5 + line.size() + 3, 5 + line.size() + 3},
        {"pen and erase among text", "ab\x1b[1;4mcd\x1b[Kef\x1b[38:2::1:2:3m", 29, 29},
        {"a control that is no plain text", line + "\x07" + line, line.size(), line.size()},
        {"ESC alone", line + "\x1b", line.size(), line.size()},
        {"a pen cut at the end", line + "\x1b[3", line.size(), line.size()},
        {"a private mode", line + "\x1b[?25l" + line, line.size(), line.size()},
        {"a cursor move", "abc\x1b[5;5Habc", 3, 3},
        {"a pen with an intermediate byte", "abc\x1b[1 m", 3, 3},
        {"DEL", std::string(40, 'x') + "\x7f", 40, 40},
        {"beyond ASCII, past sixteen bytes", std::string(17, 'x') + "\xc3\xa9", 17, 19},
        {"beyond ASCII in the first sixteen", "ab\xc3\xa9" + std::string(20, 'x'), 2, 24},
        {"a vertical tab", std::string(31, 'x') + "\v", 31, 31},
        {"a pen longer than a pen of running text", "a\x1b[" + std::string(40, '1') + "m", 1, 1},
        {"wide characters and pens, every block beyond ASCII", han_lines + "\x07", 0, han_lines.size()},
        {"a character of four bytes across two blocks", std::string(14, 'x') + "\xf0\x9f\x98\x80" + std::string(20, 'x') + "\x07", 14, 38},
        {"a mark that joins the letter before it", "cafe\xcc\x81 " + line, 4, 7 + line.size()},
        {"a character cut at the end", std::string(15, 'x') + "\xe6\x97", 15, 15},
        {"a lead byte before ASCII", "ab\xc3x" + std::string(20, 'x'), 2, 2},
        {"a continuation byte alone", std::string(20, 'x') + "\xa9" + line, 20, 20},
        {"a lead byte of too many continuations", "ab\xc3\xa9\xa9" "cd", 2, 4},
        {"CSI as a C1 control (0x9B)", "ab\x9b" "31mcd", 2, 2},
        {"OSC as a C1 control (0x9D) after wide characters", han + "\x9d" "0;title\x07", 0, 3},
        {"an overlong lead (0xC0)", "a\xc0\xaf" + line, 1, 1},
        {"a lead beyond U+10FFFF (0xF5)", "a\xf5\x80\x80\x80", 1, 1},
        {"a Latin-1 letter", "caf\xe9 au lait", 3, 3},
        {"a continuation byte alone after blocks of wide characters", han_lines.substr(0, 30) + "\xa9" + han, 0, 30},
        {"a lead byte of four with two continuation bytes, in a block", std::string(18, 'x') + "\xf0\x9f\x98" + std::string(20, 'x'), 18, 18},
        {"a lead byte of four cut by a pen past sixteen bytes", han + han + han + han + han + han + "\xf0\x9f\x1b[31m", 0, 18},
        {"a character of three bytes across every block's end", "x" + han + han + han + han + han + han + han + han + han + han + "\x07", 1, 31},
    };
    for (const Case& c : cases) {
        const PlainRun run = FindPlainRun(c.bytes.data(), 0, c.bytes.size(), false);
        EXPECT_EQ(run.end, c.end) << c.what;
        // With no characters to report, the field equals the end, which is also its value in a
        // UTF-8 run of pure ASCII.
        EXPECT_EQ(run.first_utf8, run.end) << c.what;
        // With UTF-8, its first character is at its first byte from 0x80 up.
        const PlainRun utf8_run = FindPlainRun(c.bytes.data(), 0, c.bytes.size(), true);
        EXPECT_EQ(utf8_run.end, c.utf8_end) << c.what << ", UTF-8";
        // The search stops at the expected end, so a high byte that itself ends the run isn't
        // counted as a character in it; finding none yields that end.
        const size_t high = std::find_if(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.utf8_end),
                                         [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }) - c.bytes.begin();
        EXPECT_EQ(utf8_run.first_utf8, high) << c.what << ", UTF-8";
    }
}

// '~' stands in for a mark that joins the character before it.
bool TildeJoins(const char* bytes, size_t at, size_t) { return bytes[at] != '~'; }

// A place needs enough line feeds on both sides, and the latest one that qualifies wins. In the
// first case the CR at 13 has one line feed after it, but the CR at 10 has two after and three
// before, and "e" stands on its own, so the answer is 11.
TEST(PlainRun, ItsSkipPointIsAfterACrWithTheScreenScrolledAwayAndAStandingCharacter) {
    struct Case {
        const char* what;
        std::string run;
        // An offset just past a CR, so a real one is at least 1 and 0 is free to mean none.
        size_t skip;  // 0: none
    };
    // Two rows: two line feeds before the place and two after.
    const Case cases[] = {
        {"the last CR with two line feeds after it", "a\r\nb\r\nc\r\nd\r\ne\r\n", 11},
        {"too few line feeds", "a\r\nb\r\nc\r\n", 0},
        {"line feeds without CR", "a\nb\nc\nd\ne\n", 0},
        {"its text after pens, erasing and moves", "a\r\nb\r\n\r\x1b[31m\x1b[K\t\bc\nd\r\n", 7},
        {"no text after the last CR, a joining mark after the one before", "a\r\nb\r\nc\r\nd\r\n~e\r\n\r\n", 8},
        {"a joining mark after every CR in reach", "a\r\nb\r\n~c\r\n~d\r\n~e\r\n", 0},
        {"no text after any CR in reach", "a\r\nb\r\nc\r\r\n\r\n", 0},
    };
    // The last argument returns true for a character that stands on its own and false for '~'.
    for (const Case& c : cases) EXPECT_EQ(SkipPoint(c.run.data(), 0, c.run.size(), 2, TildeJoins), c.skip) << c.what;
}

// Only a first parameter that is empty or all zeros counts as a reset. The pens before it are
// dropped, but the reset sequence itself is kept whole, since "\x1b[00;4m" also sets something
// after resetting. A zero further on, as in "\x1b[1;0m", drops nothing: replaying the earlier pens
// as well still gives the same pen.
TEST(PlainRun, ItsPenIsThatOfItsPensSinceTheLastReset) {
    struct Case {
        const char* what;
        std::string run;
        // Compared byte for byte: the sequences as they stood in the run, joined in order, with
        // text and erases left out.
        std::string pen;
    };
    const Case cases[] = {
        {"no pen", "text\r\n", ""},
        {"pens without a reset, in order", "\x1b[1ma\x1b[31mb\x1b[Kc", "\x1b[1m\x1b[31m"},
        {"a plain pen resets", "\x1b[1ma\x1b[mb\x1b[32mc", "\x1b[m\x1b[32m"},
        {"SGR 0 resets", "\x1b[1ma\x1b[0mb", "\x1b[0m"},
        {"zeros reset", "\x1b[1ma\x1b[00;4mb", "\x1b[00;4m"},
        {"a first parameter left out resets", "\x1b[1ma\x1b[;4mb", "\x1b[;4m"},
        {"a colour whose number holds a zero does not", "\x1b[1ma\x1b[30mb\x1b[10mc", "\x1b[1m\x1b[30m\x1b[10m"},
        {"zero as a later parameter does not", "\x1b[4ma\x1b[1;0mb", "\x1b[4m\x1b[1;0m"},
        {"zero with a sub-parameter does not", "\x1b[4ma\x1b[0:1mb", "\x1b[4m\x1b[0:1m"},
        {"an erase is no pen", "\x1b[mab\x1b[K\x1b[2K", "\x1b[m"},
    };
    for (const Case& c : cases) EXPECT_EQ(PenOfRun(c.run.data(), 0, c.run.size()), c.pen) << c.what;
}

}  // namespace
