// Code page 437: the glyph of every byte 0-255 as a Unicode code point, and
// the way back for typed characters.
#pragma once
#include <cstdint>
#include <string>

char32_t Cp437ToUnicode(uint8_t code);
// Appends the UTF-8 form of the byte's glyph.
void AppendCp437AsUtf8(std::string& out, uint8_t code);
// The 7-bit stand-in of the byte's glyph: an ASCII character, or with bit 7
// set (0x80 | c) the character c of the DEC line-drawing set.
int Cp437SevenBit(uint8_t code);
// CP437 code of a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(char32_t ch);
