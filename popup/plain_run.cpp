// Plain runs found sixteen bytes at a time, UTF-8 characters too; a run's
// pen found from its last reset, as every ESC in a run begins one of its pen
// or erase sequences.
#include "plain_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "csi_scanner.h"

namespace {
using Bytes = unsigned char __attribute__((vector_size(16)));

// All sixteen lanes of a comparison's result are true.
bool AllOf(Bytes lanes) {
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

// The lanes moved up by N, zeros in the first N.
template <int N>
Bytes Later(Bytes lanes) {
    constexpr Bytes Indices = {16 - N, 17 - N, 18 - N, 19 - N, 20 - N, 21 - N, 22 - N, 23 - N,
                               24 - N, 25 - N, 26 - N, 27 - N, 28 - N, 29 - N, 30 - N, 31 - N};
    // Indices below 16 pick the zeros, from 16 on the lanes.
    return __builtin_shuffle(Bytes{}, lanes, Indices);
}

// The block of sixteen bytes that starts a character and holds plain text
// and UTF-8 characters only: how many of its bytes are whole characters
// (sixteen less a character cut at its end), or 0 when it is no such block.
// Not inlined: the loop over ASCII blocks stays as tight as without it.
[[gnu::noinline]] size_t WholeUtf8(Bytes v) {
    const Bytes plain = (v - 0x20 < 0x5F) | (v - 8 < 3) | (v == '\r');
    const Bytes continuation = (v & 0xC0) == 0x80;
    const Bytes lead4 = v - 0xF0 < 0x05;                 // F0-F4: three to follow
    const Bytes lead3 = lead4 | (v - 0xE0 < 0x10);       // E0-F4: two or more
    const Bytes lead2 = lead3 | (v - 0xC2 < 0x1E);       // C2-F4: one or more
    if (!AllOf(plain | continuation | lead2)) return 0;
    // Continuation bytes exactly where a lead byte before them wants one.
    const Bytes wanted = Later<1>(lead2) | Later<2>(lead3) | Later<3>(lead4);
    if (!AllOf(wanted == continuation)) return 0;
    if (lead2[15]) return 15;
    if (lead3[14]) return 14;
    if (lead4[13]) return 13;
    return 16;
}

// The first byte at or after `at` that is not plain text (nor, when utf8,
// in a whole UTF-8 character); first_utf8 is lowered to where a UTF-8
// character was found first. GCC's vector types: sixteen bytes tested at
// once wherever the compiler has vectors, UTF-8 characters' lead and
// continuation bytes among them.
size_t PlainBytesEnd(const char* bytes, size_t at, size_t size, bool utf8, size_t& first_utf8) {
    while (at + sizeof(Bytes) <= size) {
        Bytes v;
        std::memcpy(&v, bytes + at, sizeof v);
        // Printable 0x20-0x7E; BS, TAB, LF (8-10); CR.
        const Bytes plain = (v - 0x20 < 0x5F) | (v - 8 < 3) | (v == '\r');
        if (AllOf(plain)) {
            at += sizeof(Bytes);
            continue;
        }
        // A block with a control or ESC among its text (a pen's) ends here.
        if (!utf8 || !AllOf(plain | (v >= 0x80))) break;
        const size_t whole = WholeUtf8(v);
        if (whole == 0) break;  // the end is in this block: found below
        if (first_utf8 == SIZE_MAX)
            for (size_t index = at; index < at + whole; ++index)
                if (static_cast<unsigned char>(bytes[index]) >= 0x80) {
                    first_utf8 = index;
                    break;
                }
        at += whole;
    }
    while (at < size) {
        if (PlainByte(bytes[at])) {
            ++at;
            continue;
        }
        const size_t length = utf8 ? Utf8CharLength(bytes, at, size) : 0;
        if (length == 0) break;
        first_utf8 = std::min(first_utf8, at);
        at += length;
    }
    return at;
}

// The first byte of text at or after `at` in a run: past the controls that
// only move the cursor and the pen and erase sequences. `end` when none.
size_t FirstText(const char* bytes, size_t at, size_t end) {
    while (at < end) {
        const char byte = bytes[at];
        if (byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t') {
            ++at;
        } else if (byte == '\x1b') {
            const size_t length = PenOrEraseLength(bytes, at, end);
            if (length == 0) return end;  // no ESC of a run's
            at += length;
        } else {
            return at;
        }
    }
    return end;
}

// The SGR sequence at `at` (of the given length) resets the pen first: its
// first parameter is left out or zero.
bool ResetsPen(const char* bytes, size_t at, size_t length) {
    if (bytes[at + length - 1] != 'm') return false;
    for (size_t index = at + 2;; ++index) {
        const char c = bytes[index];
        if (c == ';' || c == 'm') return true;
        if (c != '0') return false;
    }
}
}  // namespace

size_t PenOrEraseLength(const char* bytes, size_t at, size_t size) {
    if (at + 2 >= size || bytes[at] != '\x1b' || bytes[at + 1] != '[') return 0;
    // Longer ones are no pen of running text: the final byte is within 32 bytes.
    const size_t window = size - at > 33 ? at + 33 : size;
    // The common form first: digits and separators, then m or K.
    size_t index = at + 2;
    while (index < window && ((bytes[index] >= '0' && bytes[index] <= '9') || bytes[index] == ';' || bytes[index] == ':'))
        ++index;
    if (index < window && (bytes[index] == 'm' || bytes[index] == 'K')) return index + 1 - at;
    const CsiSequence sequence = ScanCsi(bytes, window, at + 2);
    if (sequence.status != CsiSequence::Status::Done || sequence.marker != 0 || !sequence.plain) return 0;
    return sequence.final == 'm' || sequence.final == 'K' ? sequence.end - at : 0;
}

size_t Utf8CharLength(const char* bytes, size_t at, size_t size) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || size - at < length) return 0;
    for (size_t index = at + 1; index < at + length; ++index)
        if ((static_cast<unsigned char>(bytes[index]) & 0xC0) != 0x80) return 0;
    return length;
}

PlainRun FindPlainRun(const char* bytes, size_t at, size_t size, bool utf8) {
    size_t first_utf8 = SIZE_MAX;
    for (;;) {
        at = PlainBytesEnd(bytes, at, size, utf8, first_utf8);
        const size_t length = at < size ? PenOrEraseLength(bytes, at, size) : 0;
        if (length == 0) return PlainRun{at, std::min(first_utf8, at)};
        at += length;
    }
}

size_t SkipPoint(const char* bytes, size_t begin, size_t end, int rows, StandsAlone stands_alone) {
    // The latest place: `rows` line feeds from the end.
    int feeds = 0;
    size_t at = end;
    while (at > begin && feeds < rows) {
        --at;
        if (bytes[at] == '\n') ++feeds;
    }
    if (feeds < rows) return begin;
    // The earliest: right after the rows-th line feed from the start.
    size_t bottom = begin;
    for (feeds = 0; bottom < at && feeds < rows; ++bottom)
        if (bytes[bottom] == '\n') ++feeds;
    if (feeds < rows) return begin;
    // A CR between them whose text after it stands alone; a few lines back
    // at most, as text whose lines all start with a joining mark is rare.
    constexpr int Tries = 16;
    for (int tries = 0; tries < Tries; ++tries) {
        while (at > bottom && bytes[at - 1] != '\r') --at;
        if (at <= bottom) return begin;
        const size_t text = FirstText(bytes, at, end);
        if (text < end && stands_alone(bytes, text, end)) return at;
        --at;
    }
    return begin;
}

std::string PenOfRun(const char* bytes, size_t begin, size_t end) {
    size_t from = begin;
    for (size_t at = end; at > begin;) {
        const void* escape = memrchr(bytes + begin, '\x1b', at - begin);
        if (escape == nullptr) break;
        at = static_cast<size_t>(static_cast<const char*>(escape) - bytes);
        const size_t length = PenOrEraseLength(bytes, at, end);
        if (length != 0 && ResetsPen(bytes, at, length)) {
            from = at;
            break;
        }
    }
    std::string pens;
    for (size_t at = from; at < end;) {
        const void* escape = std::memchr(bytes + at, '\x1b', end - at);
        if (escape == nullptr) break;
        at = static_cast<size_t>(static_cast<const char*>(escape) - bytes);
        const size_t length = PenOrEraseLength(bytes, at, end);
        if (length == 0) {
            ++at;
            continue;
        }
        if (bytes[at + length - 1] == 'm') pens.append(bytes + at, length);
        at += length;
    }
    return pens;
}
