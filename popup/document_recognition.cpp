// Recognises a document: the mark in the ELF identification names the text
// origin and where the fields lie, and the fields there must read as a
// converter writes them; without a mark, the fields are looked for in a
// stub of the size earlier stubs had. A truncated file, a mark that fails
// its check, or fields that do not read right make an ordinary file.
#include "document_recognition.h"

#include <cstring>

#include "document_layout.h"

namespace {
constexpr size_t FieldsLength = 16 + PageCountFieldLength;  // name, four NULs, page count

bool Printable(char byte) { return static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F; }

// The fields as the converter leaves them: the first 8 characters of the
// name right-justified (the ".EXE" of the placeholder after them), four
// NULs, the page count as blanks and then digits.
bool FieldsRead(const char* fields) {
    bool named = false;
    for (int i = 0; i < 8; ++i) {
        if (!Printable(fields[i])) return false;
        named = named || fields[i] != ' ';
    }
    if (!named || std::memcmp(fields + 8, ".EXE\0\0\0\0", 8) != 0) return false;
    int i = 16;
    while (i < 20 && fields[i] == ' ') ++i;
    if (i == 20) return false;
    for (; i < 20; ++i)
        if (fields[i] < '0' || fields[i] > '9') return false;
    return true;
}

// The fields of an unmarked stub: the first place in it where they read right.
bool FindFields(const char* head, size_t size, int64_t origin, size_t& at) {
    const size_t end = size < static_cast<size_t>(origin) ? size : static_cast<size_t>(origin);
    for (size_t offset = 0; offset + FieldsLength <= end; ++offset) {
        if (head[offset + 8] != '.' || !FieldsRead(head + offset)) continue;
        at = offset;
        return true;
    }
    return false;
}
}  // namespace

RecognisedDocument RecogniseDocument(const char* head, size_t size, int64_t file_size) {
    RecognisedDocument found;
    if (size < 64 || std::memcmp(head, "\x7f" "ELF\x02", 5) != 0) return found;  // 64-bit ELF
    const auto* mark = reinterpret_cast<const uint8_t*>(head) + DocumentMarkOffset;
    int64_t origin = UnmarkedTextOrigin;
    size_t at = 0;
    const bool marked = mark[0] == 'K' && mark[1] == 'V';
    if (marked) {
        if (mark[6] != DocumentMarkCheck(mark)) return found;  // a damaged mark
        origin = int64_t{mark[2] | mark[3] << 8} * 512;
        at = static_cast<size_t>(mark[4] | mark[5] << 8);
        if (at + FieldsLength + TextKindFieldLength > static_cast<size_t>(origin) ||
            at + FieldsLength + TextKindFieldLength > size || !FieldsRead(head + at))
            return found;
    } else if (!FindFields(head, size, origin, at)) {
        return found;
    }
    if (file_size < origin) return found;  // a truncated stub
    found.document = true;
    found.text_start = origin;
    found.name_field.assign(head + at, NameFieldLength);
    found.page_count_field.assign(head + at + 16, PageCountFieldLength);
    // Earlier stubs had no text kind field: the text decides.
    if (marked) found.text_kind = head[at + 20] == 'U' ? 'U' : 'P';
    return found;
}
