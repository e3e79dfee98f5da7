// Fuzz target for the line reader: a random text cut into lines by CutLine
// with a random buffer length, as ReadLine and the converter's line counter
// cut it. Every step must make progress, stay inside the bytes given, give
// a line without CR or LF, and the lines and their ends must cover the text.
#include <cstddef>
#include <cstdint>

#include "files/text_reading.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t limit = 1 + data[0] % 200;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    size_t at = 0;
    while (at < length) {
        // What ReadLine sees: up to limit + 1 bytes from the line start.
        size_t window = length - at < limit + 1 ? length - at : limit + 1;
        LineCut cut = CutLine(text + at, window, limit);
        Check(cut.consumed > 0 && cut.consumed <= window && cut.consumed <= limit + 1);
        Check(cut.line_length <= cut.consumed && cut.line_length <= limit);
        Check(!(cut.complete && cut.cut));
        for (size_t i = 0; i < cut.line_length; ++i) Check(text[at + i] != '\r' && text[at + i] != '\n');
        if (cut.complete) {
            size_t end = cut.consumed - 1;
            Check(text[at + end] == '\n' || text[at + end] == '\r');
        } else {
            Check(cut.consumed == window || cut.consumed == limit);
        }
        at += cut.consumed;
    }
    Check(at == length);
    return 0;
}
