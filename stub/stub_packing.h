// Build tool part: packs the static reader program into a self-unpacking
// stub: the unpacker program, the plain fields, the compressed memory
// image of the reader. Used by seal_stub.
#pragma once
#include <cstddef>
#include <string>

struct PackedStub {
    std::string bytes;         // the stub as the loader reads it, before padding
    size_t fields_at = 0;      // the plain name field; the page-count field 16 bytes on
    size_t unpacker_bytes = 0;  // the unpacker program with its headers
    size_t image_bytes = 0;    // the reader's memory image before compression
    size_t packed_bytes = 0;   // and after
    std::string settings;      // the compression settings chosen
};

// The 21 bytes that hold the placeholders: the name field, four NULs, the
// page-count field, the text kind field.
std::string FieldPlaceholders();

// Where the placeholders are in image; fails with a reason in error unless
// they are there exactly once.
bool FindPlaceholders(const std::string& image, size_t& at, std::string& error);

// Fails with a reason in error when either program is not what packing
// expects (static 64-bit programs, the placeholders once in the reader).
bool PackReader(const std::string& reader, const std::string& unpacker, PackedStub& stub,
                std::string& error);
