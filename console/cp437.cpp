// Code page 437 glyphs: every byte 0-255 has a visible character, so no
// byte of a document reaches the terminal as a control byte. Byte 0 shows
// as a blank and byte 255 as a no-break space. For terminals that take only
// 7-bit bytes each glyph also has an ASCII or DEC line-drawing stand-in.
#include "cp437.h"

#include "utf8.h"

namespace {
constexpr int GlyphCount = 32 + 129;
// Unicode code point of each CP437 byte outside printable ASCII (all lie
// in the Basic Multilingual Plane): bytes 00-1F, then 7F-FF. Bytes 20-7E
// are their ASCII characters.
constexpr uint16_t GlyphPoints[GlyphCount] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x2302,  // 7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The points kept as their low bytes, then their high bytes: the high bytes
// run long alike (0x00 for Latin-1, 0x25 for the box pieces), which packs
// the table smaller in the document than the points side by side.
struct GlyphBytes {
    uint8_t low[GlyphCount], high[GlyphCount];
};
constexpr GlyphBytes SplitGlyphs() {
    GlyphBytes bytes{};
    for (int i = 0; i < GlyphCount; ++i) {
        bytes.low[i] = static_cast<uint8_t>(GlyphPoints[i] & 0xFF);
        bytes.high[i] = static_cast<uint8_t>(GlyphPoints[i] >> 8);
    }
    return bytes;
}
constexpr GlyphBytes Glyphs = SplitGlyphs();

char32_t Glyph(int index) { return static_cast<char32_t>(Glyphs.low[index] | Glyphs.high[index] << 8); }

// 7-bit stand-ins for the glyphs of bytes 00-1F (first 32) and 80-FF: an
// ASCII character, or with bit 7 set a character of the DEC line-drawing set
// (j k l m n q t u v w x are box pieces, a a shade, ` a diamond, f g y z
// degree, plus-minus, less-equal and greater-equal, { pi, } pound, ~ a dot).
#define D(c) static_cast<uint8_t>((c) | 0x80)
constexpr uint8_t SevenBit[160] = {
    ' ', 'o', 'o', '*', D('`'), '*', '*', D('~'), '#', 'o', '#', 'o', 'o', 'd', 'd', '*',  // 00
    '>', '<', '|', '!', 'P', 'S', '_', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v',        // 10
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',        // 80
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', D('}'), 'Y', 'P', 'f',     // 90
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '%', '%', '!', '<', '>',        // A0
    D('a'), D('a'), D('a'), D('x'), D('u'), D('u'), D('u'), D('k'),                         // B0
    D('k'), D('u'), D('x'), D('k'), D('j'), D('j'), D('j'), D('k'),                         // B8
    D('m'), D('v'), D('w'), D('t'), D('q'), D('n'), D('t'), D('t'),                         // C0
    D('m'), D('l'), D('v'), D('w'), D('t'), D('q'), D('n'), D('v'),                         // C8
    D('v'), D('w'), D('w'), D('m'), D('m'), D('l'), D('l'), D('n'),                         // D0
    D('n'), D('j'), D('l'), '#', '#', '#', '#', '#',                                        // D8
    'a', 'B', 'G', D('{'), 'S', 's', 'u', 't', 'F', 'O', 'O', 'd', '8', 'o', 'e', 'n',     // E0
    '=', D('g'), D('z'), D('y'), '(', ')', '/', '~', D('f'), D('~'), D('~'), 'v', 'n', '2', '#', ' ',  // F0
};
#undef D
}  // namespace

int Cp437SevenBit(uint8_t code) {
    if (code >= 0x80) return SevenBit[code - 0x60];
    if (code < 0x20) return SevenBit[code];
    return code == 0x7F ? '^' : code;  // DEL's house glyph
}

char32_t Cp437ToUnicode(uint8_t code) {
    return code < 0x20 ? Glyph(code) : code < 0x7F ? code : Glyph(code - 0x5F);
}

// One body for the presenter and the standard output, not the table look-up
// copied into each: the reader stub stays small.
[[gnu::noinline]] void AppendCp437AsUtf8(std::string& out, uint8_t code) { AppendUtf8(out, Cp437ToUnicode(code)); }

int UnicodeToCp437(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    // Byte 0 shares the blank's glyph; the blank itself is found above.
    for (int index = 1; index < GlyphCount; ++index)
        if (Glyph(index) == ch) return index < 32 ? index : index + 0x5F;
    return -1;
}
