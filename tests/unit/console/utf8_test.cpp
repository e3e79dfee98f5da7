// The UTF-8 codec: the forms of each length, the bytes that are no character
// (overlong forms, surrogates, points beyond U+10FFFF, stray continuation
// bytes), characters cut short, and the same bytes cut at every point.
#include "utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {
struct Decoded {
    size_t length;
    char32_t point;
    bool operator==(const Decoded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Decoded& d) {
    return out << d.length << " bytes, point " << std::hex << static_cast<uint32_t>(d.point) << std::dec;
}

Decoded Decode(const std::string& bytes) {
    Decoded d{0, 0};
    d.length = DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), d.point);
    return d;
}

std::string Encoded(char32_t point) {
    std::string out;
    AppendUtf8(out, point);
    return out;
}
}  // namespace

TEST(Utf8, EncodesTheShortestFormOfEachLength) {
    struct Case {
        char32_t point;
        std::string bytes;
    };
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {U'A', "A"},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {U'é', "\xc3\xa9"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {U'░', "\xe2\x96\x91"},
        {0xFFFD, "\xef\xbf\xbd"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {U'😀', "\xf0\x9f\x98\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encoded(c.point), c.bytes) << std::hex << static_cast<uint32_t>(c.point);
}

TEST(Utf8, EveryCodePointComesBackFromItsBytes) {
    for (char32_t point = 0; point <= 0x10FFFF; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF) continue;
        const std::string bytes = Encoded(point);
        ASSERT_EQ(Decode(bytes), (Decoded{bytes.size(), point}));
    }
}

namespace {
struct DecodeCase {
    const char* what;
    std::string bytes;
    Decoded expected;  // 0 bytes: cut short
};

constexpr char32_t No = NotUtf8;

const DecodeCase DecodeCases[] = {
    {"ASCII", "a", {1, U'a'}},
    {"ASCII before more", "ab", {1, U'a'}},
    {"two bytes", "\xc3\xa9", {2, U'é'}},
    {"three bytes", "\xe2\x94\x80", {3, U'─'}},
    {"four bytes", "\xf0\x9f\x98\x80", {4, U'😀'}},
    {"the last code point", "\xf4\x8f\xbf\xbf", {4, 0x10FFFF}},
    {"the last before the surrogates", "\xed\x9f\xbf", {3, 0xD7FF}},
    {"the first after the surrogates", "\xee\x80\x80", {3, 0xE000}},
    {"the replacement character itself", "\xef\xbf\xbd", {3, 0xFFFD}},
    {"a whole character before more", "\xc3\xa9z", {2, U'é'}},
    // Cut short: the start is well-formed, the rest has not come.
    {"two-byte lead alone", "\xc3", {0, No}},
    {"three-byte lead alone", "\xe2", {0, No}},
    {"three bytes cut after two", "\xe2\x94", {0, No}},
    {"four bytes cut after three", "\xf0\x9f\x98", {0, No}},
    {"E0 alone may still be whole", "\xe0", {0, No}},
    {"ED alone may still be whole", "\xed", {0, No}},
    // No lead: one byte to skip.
    {"a continuation byte", "\x80", {1, No}},
    {"the last continuation byte", "\xbf\x41", {1, No}},
    {"C0 starts only overlong forms", "\xc0\x80", {1, No}},
    {"C1 starts only overlong forms", "\xc1\xbf", {1, No}},
    {"F5 starts only points past U+10FFFF", "\xf5\x80\x80\x80", {1, No}},
    {"FE", "\xfe", {1, No}},
    {"FF", "\xff", {1, No}},
    // Overlong forms, surrogates and points past U+10FFFF: the lead to skip.
    {"overlong three-byte slash", "\xe0\x80\xaf", {1, No}},
    {"overlong three-byte form of U+07FF", "\xe0\x9f\xbf", {1, No}},
    {"overlong four-byte form of U+FFFF", "\xf0\x8f\xbf\xbf", {1, No}},
    {"the first surrogate", "\xed\xa0\x80", {1, No}},
    {"the last surrogate", "\xed\xbf\xbf", {1, No}},
    {"U+110000", "\xf4\x90\x80\x80", {1, No}},
    // A lead whose continuation stops early: the lead and what came with it.
    {"two-byte lead before ASCII", "\xc3z", {1, No}},
    {"three-byte lead before ASCII", "\xe2z", {1, No}},
    {"three bytes stopped after two", "\xe2\x94z", {2, No}},
    {"four bytes stopped after three", "\xf0\x9f\x98z", {3, No}},
    {"a lead before a lead", "\xe2\xc3\xa9", {1, No}},
};
}  // namespace

TEST(Utf8, DecodesWholeCharactersAndSkipsWhatIsNone) {
    for (const DecodeCase& c : DecodeCases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.what;
}

// A decoder fed as bytes arrive: fewer bytes either say "cut short" or give
// the answer of all of them, a whole character is never taken from part of
// it, and bytes after an answer never change it.
TEST(Utf8, TheSameAnswerAtEverySplit) {
    const Decoded cut_short{0, NotUtf8};
    for (const DecodeCase& c : DecodeCases) {
        bool answered = false;
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            const Decoded part = Decode(c.bytes.substr(0, cut));
            if (answered || !(part == cut_short)) {
                EXPECT_EQ(part, c.expected) << c.what << " cut at " << cut;
                answered = true;
            }
            if (c.expected.point != NotUtf8 && cut < c.expected.length) {
                EXPECT_EQ(part, cut_short) << c.what << " cut at " << cut;
            }
        }
        if (!(c.expected == cut_short)) {
            EXPECT_EQ(Decode(c.bytes + "\x80\x80\x80"), c.expected) << c.what;
        }
    }
}
