// The text kind decision: which texts are UTF-8 texts, whole and as a
// sample of a longer text, and the same decision when the text comes in
// pieces cut anywhere.
#include "text_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Case {
    const char* what;
    std::string text;
    TextKind whole;   // the text is all there is
    TextKind sample;  // the text is the start of a longer one
};

const Case Cases[] = {
    {"empty", "", TextKind::Pc, TextKind::Pc},
    {"ASCII alone", "Plain lines\r\nof ASCII.\r\n", TextKind::Pc, TextKind::Pc},
    {"ASCII with a tab", "a\tb\n", TextKind::Utf8, TextKind::Utf8},
    {"accents", "Caf\xc3\xa9 cr\xc3\xa8me\n", TextKind::Utf8, TextKind::Utf8},
    {"curly quotes and euro", "\xe2\x80\x9cquoted\xe2\x80\x9d, 5 \xe2\x82\xac", TextKind::Utf8, TextKind::Utf8},
    {"emoji", "\xf0\x9f\x98\x80", TextKind::Utf8, TextKind::Utf8},
    {"code page 437 accents", "Caf\x82 cr\x8ame\n", TextKind::Pc, TextKind::Pc},
    {"code page 437 box", "\xc9\xcd\xbb\n", TextKind::Pc, TextKind::Pc},
    {"a tab and a PC byte", "a\tb\x82\n", TextKind::Pc, TextKind::Pc},
    {"UTF-8, then one bad byte", "\xc3\xa9 and \xff", TextKind::Pc, TextKind::Pc},
    {"overlong form", "\xc0\xaf", TextKind::Pc, TextKind::Pc},
    {"surrogate", "\xed\xa0\x80", TextKind::Pc, TextKind::Pc},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", TextKind::Pc, TextKind::Pc},
    {"lone continuation", "a\x80", TextKind::Pc, TextKind::Pc},
    {"cut character at the end", "a\xe2\x82", TextKind::Pc, TextKind::Utf8},
    {"ASCII over many blocks, then an accent",
     std::string(1000, 'x') + "\xc3\xa9", TextKind::Utf8, TextKind::Utf8},
    {"ASCII over many blocks, then a PC byte",
     std::string(1000, 'x') + "\x82", TextKind::Pc, TextKind::Pc},
};

TEST(TextKind, EachKindOfText) {
    for (const Case& c : Cases) {
        EXPECT_EQ(TextKindOf(c.text.data(), c.text.size(), true), c.whole) << c.what;
        EXPECT_EQ(TextKindOf(c.text.data(), c.text.size(), false), c.sample) << c.what;
    }
}

// The converter sees the text in blocks: a cut anywhere, also inside a
// character, decides the same, and so does a byte at a time.
TEST(TextKind, PiecesCutAnywhereDecideAsTheWhole) {
    for (const Case& c : Cases) {
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            TextKindTally tally;
            tally.Add(c.text.data(), cut);
            tally.Add(c.text.data() + cut, c.text.size() - cut);
            EXPECT_EQ(tally.Kind(true), c.whole) << c.what << " cut at " << cut;
        }
        TextKindTally bytewise;
        for (char ch : c.text) bytewise.Add(&ch, 1);
        EXPECT_EQ(bytewise.Kind(true), c.whole) << c.what << " a byte at a time";
    }
}
}  // namespace
