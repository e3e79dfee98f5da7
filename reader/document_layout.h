// The document executable: the reader stub of TextOrigin bytes, holding the
// document's own name and page count as two plain fields, then the text.
#pragma once
#include <cstdint>
#include <string>

#include "text_origin.h"

constexpr int NameFieldLength = 12;
constexpr int PageCountFieldLength = 4;

// The two fields as this program holds them: in a document they are what
// the converter wrote into its stub, else the placeholders.
std::string NameField();
std::string PageCountField();
// For tests: what the running reader sees as its fields.
void SetDocumentFields(const std::string& name_field, const std::string& page_count_field);
