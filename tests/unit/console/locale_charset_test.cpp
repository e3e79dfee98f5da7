// The locale's character set by its name, and the characters of the 8-bit
// sets that typed bytes stand for.
#include "locale_charset.h"

#include <gtest/gtest.h>

namespace {
using C = LocaleCharset;

// The first of the three values that is neither null nor empty decides alone, and the set comes
// from what follows its dot, with an @ modifier ignored. So "", "en_US.ISO-8859-15", "C.UTF-8"
// gives Latin9: the empty value is passed over and the third is not reached.
TEST(LocaleCharset, TheSetIsTheCodesetOfTheName) {
    struct Case {
        // Null stands for a variable that is not set. The values are passed as arguments, so the
        // cases do not depend on the environment the tests run in.
        const char *lc_all, *lc_ctype, *lang;
        LocaleCharset charset;
    };
    // Case and hyphens do not matter in a codeset, but its whole number does: ISO-8859-10 begins
    // like ISO-8859-1 and must still fall back to Ascii, as other unsupported sets do.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", C::Utf8},
        {nullptr, nullptr, "de_DE.utf8@euro", C::Utf8},
        {nullptr, nullptr, "xx_XX.UTF-8", C::Utf8},  // a locale the C library lacks
        {nullptr, nullptr, "en_US.ISO-8859-1", C::Latin1},
        {nullptr, nullptr, "fr_FR.iso88591", C::Latin1},
        {nullptr, nullptr, "de_DE.ISO8859-1@euro", C::Latin1},
        {nullptr, nullptr, "en_GB.latin1", C::Latin1},
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", C::Latin9},
        {nullptr, nullptr, "fr_FR.iso885915", C::Latin9},
        {nullptr, nullptr, "et_EE.LATIN9", C::Latin9},
        {nullptr, nullptr, "C", C::Ascii},
        {nullptr, nullptr, "POSIX", C::Ascii},
        {nullptr, nullptr, "en_US", C::Ascii},  // no codeset named
        {nullptr, nullptr, "ru_RU.KOI8-R", C::Ascii},
        {nullptr, nullptr, "ja_JP.eucJP", C::Ascii},
        {nullptr, nullptr, "pl_PL.ISO-8859-2", C::Ascii},
        {nullptr, nullptr, "xx.ISO-8859-10", C::Ascii},  // not Latin-1 by its first digits
        {nullptr, nullptr, nullptr, C::Ascii},
        {"C", nullptr, "en_US.ISO-8859-1", C::Ascii},  // LC_ALL wins
        {"", "en_US.ISO-8859-15", "C.UTF-8", C::Latin9},  // an empty one does not count
        {nullptr, "C", "en_US.ISO-8859-1", C::Ascii},
    };
    // Streaming a null char pointer is undefined, so an unset value prints as "-"; an empty one
    // prints as nothing, which keeps the two apart in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(CharsetOfLocale(c.lc_all, c.lc_ctype, c.lang), c.charset)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Locale, CharacterSetFromLcAllThenLcCtypeThenLang) {
    struct Case {
        const char *lc_all, *lc_ctype, *lang;
        bool utf8;
    };
    // False means only "not UTF-8": the ISO-8859-1 row passes here although its set is Latin1, not
    // Ascii. A deciding "C" ends the search even when a later value names UTF-8.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8", true},
        {nullptr, nullptr, "de_DE.UTF-8@euro", true},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "ja_JP.eucJP", false},
        {nullptr, nullptr, nullptr, false},  // nothing set: the C locale
        {"", "", "", false},
        {"C", nullptr, "en_US.UTF-8", false},   // LC_ALL wins
        {"", nullptr, "en_US.UTF-8", true},     // an empty one does not count
        {nullptr, "en_US.UTF-8", "C", true},    // LC_CTYPE before LANG
        {nullptr, "C", "en_US.UTF-8", false},
        {"en_GB.UTF-8", "C", "C", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetOfLocale(c.lc_all, c.lc_ctype, c.lang) == C::Utf8, c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
}

// Latin-9 differs from Latin-1 in eight places, all listed here: byte A4 is U+00A4 in one and
// U+20AC in the other, while E9 is the same in both.
TEST(LocaleCharset, EightBitBytesAndTheCharactersTheyStandFor) {
    struct Case {
        LocaleCharset charset;
        uint8_t byte;
        // Zero means the byte stands for no character in that set.
        char32_t point;
    };
    // In UTF-8, E9 only begins a three-byte sequence, so alone it gives zero.
    const Case cases[] = {
        {C::Latin1, 0xE9, U'\u00E9'}, {C::Latin1, 0xA0, U'\u00A0'}, {C::Latin1, 0xFF, U'\u00FF'},
        {C::Latin1, 0xA4, U'\u00A4'}, {C::Latin1, 0xBD, U'\u00BD'},
        {C::Latin1, 0x80, 0},          {C::Latin1, 0x9B, 0},  // C1 controls: no characters
        {C::Latin9, 0xE9, U'\u00E9'}, {C::Latin9, 0xA3, U'\u00A3'},
        {C::Latin9, 0xA4, U'\u20AC'}, {C::Latin9, 0xA6, U'\u0160'}, {C::Latin9, 0xA8, U'\u0161'},
        {C::Latin9, 0xB4, U'\u017D'}, {C::Latin9, 0xB8, U'\u017E'}, {C::Latin9, 0xBC, U'\u0152'},
        {C::Latin9, 0xBD, U'\u0153'}, {C::Latin9, 0xBE, U'\u0178'}, {C::Latin9, 0x9B, 0},
        {C::Ascii, 0xE9, 0},           {C::Utf8, 0xE9, 0},  // no 8-bit characters there
    };
    // The byte is cast because a stream would print a uint8_t as a raw character; E9 shows as 233.
    for (const Case& c : cases)
        EXPECT_EQ(EightBitCharacter(c.charset, c.byte), c.point)
            << static_cast<int>(c.charset) << " " << static_cast<int>(c.byte);
}
}  // namespace
