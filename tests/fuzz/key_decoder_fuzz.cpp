// Fuzz target for the key decoder: random bytes in random reads with time
// passing between them. Nothing may crash or stay pending once the escape
// wait has passed, every event must be a valid key or report, and reads cut
// anywhere must decode as the whole input in one read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/key_decoder.h"

namespace {
bool Same(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.column == b.column && a.row == b.row &&
           a.buttons == b.buttons && a.pressed == b.pressed;
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckEvents(const InputEvents& events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            Check(e.key != 0 && e.key >= -255 && e.key <= 255);
        } else {
            Check(e.column >= 1 && e.row >= 1);
            Check(e.buttons >= 0 && e.buttons <= 7 && (e.pressed & ~e.buttons) == 0);
        }
    }
}
}  // namespace

// Each read is led by a control byte: its low four bits give the read's
// length, its top bit lets time pass after the read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder timed, split, whole;
    InputEvents timed_events, split_events, whole_events;
    std::vector<char> stream;
    size_t pos = 0;
    while (pos < size) {
        uint8_t control = data[pos++];
        size_t length = control % 16 + 1u;
        if (length > size - pos) length = size - pos;
        const char* bytes = reinterpret_cast<const char*>(data + pos);
        timed.Feed(bytes, length, timed_events);
        split.Feed(bytes, length, split_events);
        stream.insert(stream.end(), bytes, bytes + length);
        pos += length;
        if (control & 0x80) timed.Timeout(control % 64, timed_events);
    }
    whole.Feed(stream.data(), stream.size(), whole_events);
    for (KeyDecoder* decoder : {&timed, &split, &whole}) {
        decoder->Timeout(KeyDecoder::EscapeWaitMs, decoder == &timed ? timed_events
                                                   : decoder == &split ? split_events
                                                                       : whole_events);
        Check(!decoder->Pending());
    }
    CheckEvents(timed_events);
    Check(split_events.size() == whole_events.size());
    for (size_t i = 0; i < split_events.size(); ++i) Check(Same(split_events[i], whole_events[i]));
    return 0;
}
