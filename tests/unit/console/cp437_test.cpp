// Code page 437 glyphs: the frame pieces, the glyphs of the control bytes,
// UTF-8 output, and the way back from Unicode.
#include "cp437.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cp437, GlyphsOfFramesControlsAndSpecialBytes) {
    struct Case {
        int code;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '},  {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'},
        {0x10, U'►'},  {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
        {0x7E, U'~'},  {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB0, U'░'}, {0xDB, U'█'},
        {0xE1, U'ß'},  {0xE6, U'µ'}, {0xFA, U'·'}, {0xF9, U'∙'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
        // Frame pieces of the four box styles.
        {0xC4, U'─'}, {0xB3, U'│'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xCD, U'═'}, {0xBA, U'║'}, {0xC9, U'╔'}, {0xBB, U'╗'}, {0xC8, U'╚'}, {0xBC, U'╝'},
        {0xD5, U'╒'}, {0xB8, U'╕'}, {0xD4, U'╘'}, {0xBE, U'╛'},
        {0xD6, U'╓'}, {0xB7, U'╖'}, {0xD3, U'╙'}, {0xBD, U'╜'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(c.code)), c.glyph) << std::hex << c.code;
}

TEST(Cp437, EveryByteHasAPrintableGlyph) {
    for (int code = 0; code < 256; ++code) {
        char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
        // Rules out both control ranges, 0x00 to 0x1F and 0x7F to 0x9F, which a terminal may act
        // on instead of showing. 0xA0, the no-break space of byte 0xFF, is the first value above
        // them.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << std::hex << code;
    }
}

TEST(Cp437, Utf8Forms) {
    struct Case {
        int code;
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0x00, " "},
        {0x9C, "\xC2\xA3"},      // £
        {0xC9, "\xE2\x95\x94"},  // ╔
        {0x01, "\xE2\x98\xBA"},  // ☺
        {0xFF, "\xC2\xA0"},      // no-break space
    };
    for (const Case& c : cases) {
        // The x already in the string shows that the bytes are appended and nothing is
        // overwritten.
        std::string out = "x";
        AppendCp437AsUtf8(out, static_cast<uint8_t>(c.code));
        EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << c.code;
    }
}

TEST(Cp437, UnicodeBackToCp437) {
    // Starts at 1 because bytes 0x00 and 0x20 share the blank, and the way back can give only one
    // of them: 0x20, as checked below. The round trip also proves that the other 255 glyphs differ
    // from one another.
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << std::hex << code;
    EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
    EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
    EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
    // Only glyphs are looked up, not control codes: byte 0x07 shows as a bullet, U+2022, so U+0007
    // itself has no byte.
    EXPECT_EQ(UnicodeToCp437(U'\u0007'), -1);
    EXPECT_EQ(UnicodeToCp437(U'\u007F'), -1);
    EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

// Every glyph has a 7-bit stand-in: a printable ASCII character, or a
// character of the DEC line-drawing set (0x5F to 0x7E) flagged by bit 7.
TEST(Cp437, EveryGlyphHasASevenBitStandIn) {
    for (int code = 0; code < 256; ++code) {
        const int glyph = Cp437SevenBit(static_cast<uint8_t>(code));
        // The low seven bits are the character to send, and bit 7 chooses the set: 0xF1 would be q
        // of the line-drawing set, its horizontal line.
        const int ch = glyph & 0x7F;
        EXPECT_TRUE(glyph >= 0 && glyph < 0x100) << code;
        EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << code;
        if (glyph & 0x80) {
            EXPECT_GE(ch, 0x5F) << code;
        }
        // Printable ASCII stands for itself with bit 7 clear. 0x7F is left out, since its glyph is
        // the house and not an ASCII character.
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(glyph, code);
        }
    }
}
