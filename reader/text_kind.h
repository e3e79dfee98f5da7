// Which of the two kinds a text is: a PC text (code page 437 bytes, shown
// glyph for glyph) or a UTF-8 text (characters, tabs to columns of 8). The
// converter decides once over the whole text and records it in the
// document; the pop-up decides for each file from its first bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum class TextKind : char { Pc = 'P', Utf8 = 'U' };

// The bytes the pop-up looks at to decide.
constexpr size_t TextKindSample = 64 * 1024;

// The decision taken piece by piece as a text goes past. A text is a UTF-8
// text when it is well-formed UTF-8 and holds a character of several bytes
// or a tab; any ill-formed byte makes it a PC text.
struct TextKindTally {
    bool ill_formed = false;
    bool multi_byte = false;
    bool tab = false;
    uint8_t carried = 0;     // bytes of a character cut at the end of the last piece
    uint8_t carry[4] = {};
    void Add(const char* data, size_t size);
    // The kind of the text seen. whole: the text ended with the last piece,
    // so a character cut there is ill-formed; otherwise (a sample of a
    // longer text) it counts as the start of a well-formed one.
    TextKind Kind(bool whole) const;
};

// The kind of bytes that are the whole text (whole) or its first bytes.
TextKind TextKindOf(const char* data, size_t size, bool whole);
