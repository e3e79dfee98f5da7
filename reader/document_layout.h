// The document executable: the reader stub of TextOrigin bytes, holding the
// document's own name, its page count and its text kind as plain fields,
// then the text.
#pragma once
#include <cstdint>
#include <string>

#include "text_origin.h"

constexpr int NameFieldLength = 12;
constexpr int PageCountFieldLength = 4;
// The text kind field: one byte right after the page count field, 'U' for a
// UTF-8 text; the stub's placeholder 'P', and any other byte, a PC text.
constexpr int TextKindFieldLength = 1;

// The document mark: seven bytes in the padding of the stub's ELF
// identification (which the loader ignores), written when the stub is
// sealed, by which the pop-up knows a document and finds its parts.
//   'K' 'V', TextOrigin / 512 (two bytes, low first), the offset of the
//   name field (two bytes, low first), a check byte.
constexpr int DocumentMarkOffset = 9;
constexpr int DocumentMarkLength = 7;
// The check byte of a mark's first six bytes.
constexpr uint8_t DocumentMarkCheck(const uint8_t* mark) {
    uint8_t check = 0xA5;
    for (int i = 0; i < 6; ++i) check = static_cast<uint8_t>((check << 1 | check >> 7) ^ mark[i]);
    return check;
}
// The mark of a stub of text_origin bytes whose name field is at fields_at.
inline void MakeDocumentMark(int64_t text_origin, int64_t fields_at, uint8_t* mark) {
    const int64_t blocks = text_origin / 512;
    mark[0] = 'K';
    mark[1] = 'V';
    mark[2] = static_cast<uint8_t>(blocks & 0xFF);
    mark[3] = static_cast<uint8_t>(blocks >> 8 & 0xFF);
    mark[4] = static_cast<uint8_t>(fields_at & 0xFF);
    mark[5] = static_cast<uint8_t>(fields_at >> 8 & 0xFF);
    mark[6] = DocumentMarkCheck(mark);
}

// The two fields as this program holds them: in a document they are what
// the converter wrote into its stub, else the placeholders.
std::string NameField();
std::string PageCountField();
bool TextKindFieldIsUtf8();
// What the running reader sees as its fields (tests, and the manual shown
// in the converter's own process).
void SetDocumentFields(const std::string& name_field, const std::string& page_count_field,
                       bool utf8_text = false);
