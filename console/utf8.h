// UTF-8, the one codec of the system: a code point to its bytes, and the
// character at the start of some bytes back to its code point. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Appends the one to four bytes of the code point.
void AppendUtf8(std::string& out, char32_t point);

// The point DecodeUtf8 gives for bytes that are no whole character.
constexpr char32_t NotUtf8 = 0xFFFFFFFF;

// The character at the start of bytes[0, size), size > 0: returns the bytes
// it spans, with its code point in point. Returns 0 when the bytes are the
// well-formed start of a character cut short by size. An ill-formed start (a
// byte that begins no character, or a lead with the continuation bytes that
// fit it) spans that much; overlong forms, surrogates and points beyond
// U+10FFFF are ill-formed. Cut short or ill-formed, point is NotUtf8.
size_t DecodeUtf8(const uint8_t* bytes, size_t size, char32_t& point);
