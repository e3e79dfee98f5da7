// The stub's three fields. They lie in a section of their own as plain bytes,
// found after linking by their placeholders and overwritten in place by the
// converter; volatile reads keep the compiler from folding the placeholders.
#include <cstring>

#include "document_layout.h"

namespace {
// Name (12), four NULs, page count (4), text kind (1): the name field and
// the page-count field are 16 bytes apart, as the converter's offsets say.
__attribute__((used, section(".kivo_fields"))) volatile char document_fields[21] = {
    ' ', ' ', ' ', ' ', 'K', 'I', 'V', 'O', '.', 'E', 'X', 'E', 0, 0, 0, 0, '2', '2', '2', '2', 'P'};

std::string FieldText(int offset, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += document_fields[offset + i];
    return text;
}
}  // namespace

std::string NameField() { return FieldText(0, NameFieldLength); }
std::string PageCountField() { return FieldText(16, PageCountFieldLength); }
bool TextKindFieldIsUtf8() { return document_fields[20] == 'U'; }

void SetDocumentFields(const std::string& name_field, const std::string& page_count_field, bool utf8_text) {
    document_fields[20] = utf8_text ? 'U' : 'P';
    for (int i = 0; i < NameFieldLength; ++i)
        document_fields[i] = i < static_cast<int>(name_field.size()) ? name_field[i] : ' ';
    for (int i = 0; i < PageCountFieldLength; ++i)
        document_fields[16 + i] = i < static_cast<int>(page_count_field.size()) ? page_count_field[i] : ' ';
}
