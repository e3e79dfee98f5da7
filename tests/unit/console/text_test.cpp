// Text and number functions: the places where they differ from the usual
// conventions (no leading blank, NUL trimming, 32-bit reading, 1-based
// searches with "?" in FindLast).
#include "text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Runs the text functions over literal inputs and compares what they return with expected values,
// in most tests by looping over a local table of cases. The tests share no state, so they can run
// in any order. The checks are EXPECT rather than ASSERT, so one wrong row does not hide the rows
// after it, and each loop prints the case's name or input on failure. Inputs with an embedded NUL
// carry the s suffix, because a plain literal would end at its first NUL when converted to
// std::string.
TEST(TextPieces, LeftRightMidCutAndClamp) {
    // The results are computed while the array is built, so every call has run before the first
    // check and only the name tells which call a failure belongs to.
    struct Case {
        const char* name;
        std::string got, expected;
    };
    const std::string ten = "ABCDEFGHIJ";
    // Mid counts from 1, and a start below 1 gives an empty text instead of being moved up to 1:
    // Mid(ten, -1, 3) is "", not "A". Lengths are clamped, so 80 characters from position 3 become
    // the 8 that are left.
    const Case cases[] = {
        {"left 3", Left(ten, 3), "ABC"},
        {"left beyond the end", Left(ten, 20), ten},
        {"left 0", Left(ten, 0), ""},
        {"left negative", Left(ten, -2), ""},
        {"right 3", Right(ten, 3), "HIJ"},
        {"right beyond the end", Right(ten, 20), ten},
        {"right 0", Right(ten, 0), ""},
        {"mid start 0", Mid(ten, 0, 5), ""},
        {"mid start 3 of 80", Mid(ten, 3, 80), "CDEFGHIJ"},
        {"mid start 1", Mid(ten, 1, 2), "AB"},
        {"mid last position", Mid(ten, 10, 5), "J"},
        {"mid beyond the end", Mid(ten, 11, 1), ""},
        {"mid negative start", Mid(ten, -1, 3), ""},
        {"mid n 0", Mid(ten, 2, 0), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(TextPieces, CharactersCodesAndRepeats) {
    // An empty text needs a result outside 0 to 255, since 0 is already the code of a real NUL
    // character.
    EXPECT_EQ(Asc(""), -1);
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc("\xC9x"), 0xC9);  // codes above 127 are not negative
    EXPECT_EQ(Asc("\0"s), 0);
    EXPECT_EQ(Chr(65), "A");
    // 0x141 keeps only 0x41, which is 65.
    EXPECT_EQ(Chr(0x141), "A");  // low byte only
    EXPECT_EQ(Chr(0), "\0"s);
    EXPECT_EQ(Blanks(0), "");
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(-1), "");
    // Only the first character of the piece is repeated; with an empty piece there is nothing to
    // repeat, whatever the count.
    EXPECT_EQ(RepeatChar(4, "=-"), "====");
    EXPECT_EQ(RepeatChar(0, "="), "");
    EXPECT_EQ(RepeatChar(3, ""), "");
}

TEST(TextPieces, UpperCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCase("kivo-doc.exe"), "KIVO-DOC.EXE");
    // The brace and the backquote are the direct neighbours of z and a in ASCII, so a range test
    // that is off by one shows up here.
    EXPECT_EQ(UpperCase("a{z`\x82\x84"), "A{Z`\x82\x84");  // é and ä stay as they are
}

TEST(TextTrim, RemovesBlanksAndNuls) {
    struct Case {
        std::string input, trimmed, trimmed_right;
    };
    // Blanks and NULs go in any mixture, but only at the ends: the blank inside "A B" stays.
    // TrimRight leaves the same characters alone at the front.
    const Case cases[] = {
        {"\0\0   "s, "", ""},
        {"  NEW.TXT  ", "NEW.TXT", "  NEW.TXT"},
        {"\0A B\0 "s, "A B", "\0A B"s},
        {"", "", ""},
        {"\tX\t", "\tX\t", "\tX\t"},  // tabs are not blanks
        {"X", "X", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.input), c.trimmed) << "[" << c.input << "]";
        EXPECT_EQ(TrimRight(c.input), c.trimmed_right) << "[" << c.input << "]";
    }
}

TEST(TextNumbers, NumberTextHasNoLeadingBlank) {
    struct Case {
        int64_t number;
        const char* text;
    };
    // INT64_MIN has no positive counterpart in 64 bits, so code that negates first and then writes
    // the digits would fail on the last row.
    const Case cases[] = {
        {0, "0"},
        {-5, "-5"},
        {26, "26"},
        {27689, "27689"},
        {-32768, "-32768"},
        {2147483647, "2147483647"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.number), c.text) << c.number;
}

TEST(TextNumbers, TextNumberReadsTheNumberAtTheStart) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // Reading stops at the first character that does not fit, so "12 34" is 12 and not 1234.
    // Decimal 4294967297 is 2^32 + 1 and wraps to 1; 2147483648 is 2^31 and wraps to INT32_MIN,
    // which stays the same when negated in 32 bits.
    const Case cases[] = {
        {"", 0},
        {"  42abc", 42},
        {"-7", -7},
        {"12 34", 12},
        {"x5", 0},
        {"27689", 27689},
        {"-", 0},
        {"+5", 0},
        {"\t5", 0},  // only blanks are skipped
        {"&H1F", 31},
        {"&h1f", 31},
        {"&H", 0},
        {"&", 0},
        {"  &HFF", 255},
        {"&HG", 16},               // letters go on counting past F
        {"&HFFFFFFFF", -1},        // 32 bits, wrapping
        {"&H100000001", 1},        // the ninth digit pushes the first out
        {"4294967297", 1},         // decimal wraps in 32 bits too
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(TextNumber(c.text), c.value) << "[" << c.text << "]";
}

TEST(TextSearch, FindTextFirstOccurrenceAtOrAfterStart) {
    struct Case {
        int start;
        std::string text, pattern;
        int position;
    };
    // Start 0 finds nothing; it is not taken as 1. An empty pattern matches only while start lies
    // within the text, so in "ABC" start 3 gives 3 and start 4 gives 0.
    const Case cases[] = {
        {1, "C:\\DOCS", ":", 2},
        {3, "C:\\DOCS", ":", 0},
        {2, "C:\\DOCS", ":", 2},
        {0, "C:\\DOCS", ":", 0},
        {8, "C:\\DOCS", "S", 0},   // start beyond the end
        {7, "C:\\DOCS", "S", 7},
        {3, "ABC", "", 3},         // empty pattern: start itself
        {4, "ABC", "", 0},
        {1, "", "", 0},
        {1, "abcABC", "ABC", 4},   // case matters
        {1, "ABAB", "BABX", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindText(c.start, c.text, c.pattern), c.position)
            << c.start << " [" << c.text << "] [" << c.pattern << "]";
}

TEST(TextSearch, FindLastRightmostWithWildcardAndLimit) {
    struct Case {
        int limit;
        std::string text, pattern;
        int position;
    };
    // Limit -1 means no limit, while 0 leaves no position for a match to begin. The limit binds
    // only the beginning: "AB" at 5 in "ABABAB" counts with limit 5 although it ends at 6. "A?C"
    // fits "XABCYAXC" at 2 and at 6, and the rightmost wins.
    const Case cases[] = {
        {-1, "C:\\DOCS\\NEW.TXT", "\\", 8},
        {-1, "XABCYAXC", "A?C", 6},
        {-1, "NEW.TXT", "\\", 0},
        {-1, "AB", "ABC", 0},       // pattern longer than the text
        {-1, "ABC", "ABC", 1},
        {-1, "ABC", "???", 1},
        {7, "C:\\DOCS\\NEW.TXT", "\\", 3},   // a match may begin at limit at the latest
        {8, "C:\\DOCS\\NEW.TXT", "\\", 8},
        {5, "ABABAB", "AB", 5},
        {4, "ABABAB", "AB", 3},
        {100, "ABABAB", "AB", 5},  // limit beyond the text: the whole text
        {0, "ABABAB", "AB", 0},
        {1, "ABABAB", "AB", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLast(c.limit, c.text, c.pattern), c.position)
            << c.limit << " [" << c.text << "] [" << c.pattern << "]";
}

TEST(TextCompare, UnsignedBytesAndPrefixFirst) {
    EXPECT_EQ(CompareTexts("ABC", "ABC"), 0);
    EXPECT_LT(CompareTexts("AB", "ABC"), 0);
    EXPECT_GT(CompareTexts("ABC", "AB"), 0);
    EXPECT_LT(CompareTexts("ABC", "ABD"), 0);
    // Read as a signed char, 0x82 would be -126 and sort before z.
    EXPECT_GT(CompareTexts("\x82", "z"), 0);  // byte 130 sorts after 122
    EXPECT_LT(CompareTexts("", "A"), 0);
    EXPECT_LT(CompareTexts("A\0"s, "A\x01"s), 0);
    EXPECT_GT(CompareTexts("A\0"s, "A"), 0);  // an embedded NUL still counts
}
