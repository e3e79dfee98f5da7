// Plain runs found sixteen bytes at a time; a run's pen found from its last
// reset, as every ESC in a run begins one of its pen or erase sequences.
#include "plain_run.h"

#include <cstdint>
#include <cstring>

#include "csi_scanner.h"

namespace {
// The first byte at or after `at` that is not plain text. GCC's vector
// types: sixteen bytes tested at once wherever the compiler has vectors.
size_t PlainBytesEnd(const char* bytes, size_t at, size_t size) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    for (; at + sizeof(Bytes) <= size; at += sizeof(Bytes)) {
        Bytes v;
        std::memcpy(&v, bytes + at, sizeof v);
        // Printable 0x20-0x7E; BS, TAB, LF (8-10); CR.
        const auto plain = (v - 0x20 < 0x5F) | (v - 8 < 3) | (v == '\r');
        uint64_t halves[2];
        std::memcpy(halves, &plain, sizeof halves);
        if ((halves[0] & halves[1]) != ~uint64_t{0}) break;
    }
    while (at < size && PlainByte(bytes[at])) ++at;
    return at;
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

size_t PlainRunEnd(const char* bytes, size_t at, size_t size) {
    for (;;) {
        at = PlainBytesEnd(bytes, at, size);
        const size_t length = at < size ? PenOrEraseLength(bytes, at, size) : 0;
        if (length == 0) return at;
        at += length;
    }
}

size_t SkipPoint(const char* bytes, size_t begin, size_t end, int rows) {
    int feeds = 0;
    size_t at = end;
    while (at > begin && feeds < rows) {
        --at;
        if (bytes[at] == '\n') ++feeds;
    }
    if (feeds < rows) return begin;
    while (at > begin && bytes[at - 1] != '\r') --at;
    if (at == begin) return begin;
    feeds = 0;
    for (size_t index = begin; index < at && feeds < rows; ++index)
        if (bytes[index] == '\n') ++feeds;
    return feeds < rows ? begin : at;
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
