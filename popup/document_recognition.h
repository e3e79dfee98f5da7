// Whether a file the pop-up opens is a document made by kivo, and where its
// text starts. Looks only at bytes it is given (no I/O): the ELF identity,
// the document mark the sealing step puts into the stub, the stub's fields;
// a document from before the mark by its fields alone. Anything that does
// not hold together is no document, and is read from byte 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The stub's size in every kivo that made documents before the mark.
constexpr int64_t UnmarkedTextOrigin = 24576;
// How much of a file's start is looked at.
constexpr size_t DocumentHeadBytes = 64 * 1024;

struct RecognisedDocument {
    bool document = false;
    int64_t text_start = 0;        // where its text begins (0 for any other file)
    std::string name_field;        // the 12 characters of the name field
    std::string page_count_field;  // the 4 characters of the page count
    char text_kind = 0;            // 'U' or 'P' as the document records it; 0 not recorded
};

// head: the file's first bytes (all of them, or at least its first 64 KiB);
// file_size: its size in bytes.
RecognisedDocument RecogniseDocument(const char* head, size_t size, int64_t file_size);
