// Fuzz target for the rows of a UTF-8 text: any bytes laid out in rows of a
// random width, as the readers show and cut them. Every row must make
// progress, stay inside the bytes and the columns, hold no control and no
// second half without its first, and the rows must cover the bytes.
#include <cstddef>
#include <cstdint>

#include "char_width.h"
#include "utf8_rows.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int columns = 1 + data[0] % RowColumns;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    RowColumn row[RowColumns];
    for (size_t at = 0; at < length;) {
        int used = -1;
        const size_t fit = LayOutUtf8Row(text + at, length - at, row, columns, used);
        Check(used >= 0 && used <= columns && fit <= length - at);
        // Nothing laid out: a wide character wider than the whole row.
        Check(fit > 0 || columns == 1);
        for (int i = 0; i < used; ++i) {
            const char32_t c = row[i].character;
            Check(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && (c <= 0x10FFFF || c == WideCharacterRight));
            Check(c != WideCharacterRight || (i > 0 && CharacterWidth(row[i - 1].character) == 2));
        }
        Check(Utf8RowFit(text + at, length - at) > 0);
        at += fit > 0 ? fit : Utf8RowFit(text + at, length - at);
    }
    return 0;
}
