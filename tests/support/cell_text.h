// A cell of text memory as the code page 437 byte of its glyph, so that
// tests compare rows with the PC texts that were drawn: '?' for a character
// that code page 437 lacks.
#pragma once
#include "cp437.h"
#include "screen/text_memory.h"

inline char CellByte(const Cell& cell) {
    const int code = cell.character == U' ' ? ' ' : UnicodeToCp437(cell.character);
    return static_cast<char>(code < 0 ? '?' : code);
}
