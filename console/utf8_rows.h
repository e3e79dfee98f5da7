// The rows of a UTF-8 text: how a line's bytes fill the columns of a row,
// for the readers' screen, their row cuts and the printer alike. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The columns of a row of text (the PC's 128 characters).
constexpr int RowColumns = 128;
// The bytes a row is looked for in: room for 128 columns of long characters
// with their marks.
constexpr size_t Utf8RowWindow = 2048;

// One column of a laid-out row: a character (WideCharacterRight in the
// second column of a wide one) and a combining mark joined to it, or 0.
struct RowColumn {
    char32_t character;
    uint16_t mark;
};

// Lays out data[0, size) from column 0 into at most `columns` columns: a
// tab to the next multiple of 8, a wide character in two (it waits for the
// next row where it would pass the last column), a combining mark with the
// character before it, a C0 control as its PC glyph, each byte of an
// ill-formed sequence as U+FFFD. out may be null. Returns the bytes laid
// out, never a character cut: the rest begins the next row. used: the
// columns filled.
size_t LayOutUtf8Row(const char* data, size_t size, RowColumn* out, int columns, int& used);
// The bytes of data[0, size) that fill one row of RowColumns columns.
size_t Utf8RowFit(const char* data, size_t size);
// One row (its first RowColumns columns) as it shows, as UTF-8: tabs as
// blanks, the glyphs of controls, U+FFFD for ill-formed bytes; trailing
// blanks left off.
void AppendUtf8RowText(std::string& out, const char* data, size_t size);
