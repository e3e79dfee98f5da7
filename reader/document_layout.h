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

// The two fields as this program holds them: in a document they are what
// the converter wrote into its stub, else the placeholders.
std::string NameField();
std::string PageCountField();
bool TextKindFieldIsUtf8();
// What the running reader sees as its fields (tests, and the manual shown
// in the converter's own process).
void SetDocumentFields(const std::string& name_field, const std::string& page_count_field,
                       bool utf8_text = false);
