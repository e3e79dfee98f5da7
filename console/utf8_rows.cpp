// Laying out the rows of a UTF-8 text, column by column, through the one
// codec and the width table.
#include "utf8_rows.h"

#include "char_width.h"
#include "cp437.h"
#include "utf8.h"

size_t LayOutUtf8Row(const char* text, size_t size, RowColumn* out, int columns, int& used) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(text);
    int column = 0;
    size_t at = 0;
    while (at < size) {
        char32_t point = 0;
        size_t length = DecodeUtf8(data + at, size - at, point);
        if (length == 0 || point == NotUtf8) {
            // Ill-formed, or cut short at the end of the line: one byte.
            length = 1;
            point = 0xFFFD;
        } else if (point < 0x20 || point == 0x7F) {
            point = point == '\t' ? point : Cp437ToUnicode(static_cast<uint8_t>(point));
        } else if (point >= 0x80 && point < 0xA0) {
            point = 0xFFFD;  // C1 controls
        }
        const int width = point == '\t' ? 8 - column % 8 : CharacterWidth(point);
        if (width == 0 && column > 0) {
            // A mark joins the character before it (the first of a wide one).
            if (out != nullptr) {
                RowColumn& base = out[column - 1].character == WideCharacterRight ? out[column - 2] : out[column - 1];
                if (base.mark == 0 && point <= 0xFFFF) base.mark = static_cast<uint16_t>(point);
            }
            at += length;
            continue;
        }
        const int cells = width == 0 ? 1 : width;  // a mark at the row's start stands on a blank
        if (column + cells > columns) {
            if (point != '\t') break;
            // A tab past the last column ends the row.
            while (column < columns) {
                if (out != nullptr) out[column] = RowColumn{' ', 0};
                ++column;
            }
            at += length;
            break;
        }
        if (out != nullptr) {
            if (point == '\t') {
                for (int i = 0; i < cells; ++i) out[column + i] = RowColumn{' ', 0};
            } else if (width == 0) {
                out[column] = RowColumn{' ', static_cast<uint16_t>(point <= 0xFFFF ? point : 0)};
            } else {
                out[column] = RowColumn{point, 0};
                if (cells == 2) out[column + 1] = RowColumn{WideCharacterRight, 0};
            }
        }
        column += cells;
        at += length;
    }
    used = column;
    return at;
}

size_t Utf8RowFit(const char* data, size_t size) {
    int used = 0;
    const size_t fit = LayOutUtf8Row(data, size, nullptr, RowColumns, used);
    return fit == 0 && size > 0 ? 1 : fit;
}

void AppendUtf8RowText(std::string& out, const char* data, size_t size) {
    RowColumn columns[RowColumns];
    int used = 0;
    LayOutUtf8Row(data, size, columns, RowColumns, used);
    while (used > 0 && columns[used - 1].character == ' ' && columns[used - 1].mark == 0) --used;
    for (int i = 0; i < used; ++i) {
        if (columns[i].character == WideCharacterRight) continue;
        AppendUtf8(out, columns[i].character);
        if (columns[i].mark != 0) AppendUtf8(out, columns[i].mark);
    }
}
