// Column widths: wide east-asian characters and emoji take two columns,
// combining marks none, everything else one; and which characters every
// terminal moves one column on after.
#include "char_width.h"

#include <gtest/gtest.h>

namespace {
TEST(CharacterWidth, TableOfCharacters) {
    struct Case {
        char32_t character;
        int width;
        bool surely_narrow;
    } cases[] = {
        {U'a', 1, true},       {0x00E9, 1, true},   {0x0416, 1, true},  // é, Ж
        {0x0301, 0, false},    {0x20D7, 0, false},  {0x200D, 0, false},  // acute, vector arrow, ZWJ
        {0xFE0F, 0, false},    {0x2014, 1, true},   {0x201C, 1, true},   // VS16, dash, quote
        {0x20AC, 1, true},     {0x2554, 1, true},   {0x263A, 1, true},   // euro, box, smiley
        {0x4E2D, 2, false},    {0x3042, 2, false},  {0xAC00, 2, false},  // 中, あ, 가
        {0xFF21, 2, false},    {0x1F600, 2, false}, {0x1F44D, 2, false}, // Ａ, 😀, 👍
        {0x2B50, 2, false},    {0x20000, 2, false}, {0x3000, 2, false},  // ⭐, CJK ext B, ideographic space
        {0x303F, 1, false},    {0x0E01, 1, false},  {0x1F1E6, 1, false}, // half space, Thai ko kai, regional A
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterWidth(c.character), c.width) << std::hex << static_cast<unsigned>(c.character);
        EXPECT_EQ(SurelyNarrow(c.character), c.surely_narrow) << std::hex << static_cast<unsigned>(c.character);
    }
}
}  // namespace
