// The text kind decided over a text's bytes: well-formed UTF-8 with a
// character beyond ASCII or a tab is a UTF-8 text, anything else a PC text.
// ASCII runs are skipped a block at a time, so a gigabyte is looked at in
// about the time its lines are counted.
#include "text_kind.h"

#include <cstring>

#include "utf8.h"

namespace {
constexpr size_t Block = 64;

// The length of the run of ASCII bytes at the start of data[0, size), in
// whole blocks. Built for processors with AVX2 and for any other.
__attribute__((target_clones("avx2", "default")))
size_t AsciiBlocks(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (size - at >= Block) {
        uint8_t high = 0;
        for (size_t i = 0; i < Block; ++i) high |= data[at + i];
        if (high & 0x80) break;
        at += Block;
    }
    return at;
}
}  // namespace

void TextKindTally::Add(const char* text, size_t size) {
    if (ill_formed || size == 0) return;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(text);
    if (!multi_byte && !tab && std::memchr(data, '\t', size) != nullptr) tab = true;
    size_t at = 0;
    char32_t point = 0;
    // A character cut at the end of the last piece, completed from this one.
    while (carried != 0 && at < size) {
        carry[carried++] = data[at++];
        const size_t length = DecodeUtf8(carry, carried, point);
        if (length != 0 && point == NotUtf8) {
            ill_formed = true;
            return;
        }
        if (length != 0) {
            multi_byte = true;
            carried = 0;
        }
    }
    while (at < size) {
        at += AsciiBlocks(data + at, size - at);
        if (at == size) break;
        if (data[at] < 0x80) {
            ++at;
            continue;
        }
        const size_t length = DecodeUtf8(data + at, size - at, point);
        if (length != 0 && point == NotUtf8) {
            ill_formed = true;
            return;
        }
        if (length == 0) {  // cut at the end of the piece
            carried = static_cast<uint8_t>(size - at);
            std::memcpy(carry, data + at, carried);
            return;
        }
        multi_byte = true;
        at += length;
    }
}

TextKind TextKindTally::Kind(bool whole) const {
    if (ill_formed || (whole && carried != 0)) return TextKind::Pc;
    return multi_byte || tab || carried != 0 ? TextKind::Utf8 : TextKind::Pc;
}

TextKind TextKindOf(const char* data, size_t size, bool whole) {
    TextKindTally tally;
    tally.Add(data, size);
    return tally.Kind(whole);
}
