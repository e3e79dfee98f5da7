// Assembles a document executable for tests: the sealed stub (or, in unit
// tests, any bytes of TextOrigin length), the fields filled in, the text.
#pragma once
#include <string>

#include "text_kind.h"

// The bytes of a document: stub with its fields set, then the text.
std::string AssembleDocument(const std::string& stub, const std::string& name_field,
                             const std::string& page_count_field, const std::string& text,
                             TextKind kind = TextKind::Pc);
// Writes an executable document file made from the built stub (build/bin/
// kivo-stub) into dir under name; page_count_field as stored ("  26").
std::string WriteDocument(const std::string& dir, const std::string& name,
                          const std::string& page_count_field, const std::string& text,
                          TextKind kind = TextKind::Pc);
