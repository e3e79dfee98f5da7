// A scan for the bytes that may change the state (ESC everywhere; the ends
// of a string inside one; C1 controls without UTF-8): output with no
// string to drop passes in one piece.
#include "ignored_strings.h"

#include <cstring>

namespace {
constexpr char Esc = '\x1b';
constexpr char Bell = '\x07';

bool Cancels(char byte) { return byte == '\x18' || byte == '\x1a'; }

unsigned char Unsigned(char byte) { return static_cast<unsigned char>(byte); }
}  // namespace

IgnoredStrings::State IgnoredStrings::AfterEscape(char byte) {
    switch (byte) {
    case 'X':
    case '^':
    case '_': return Ignored;
    case ']': return Osc;
    case 'P': return Dcs;
    default: return Outside;
    }
}

size_t IgnoredStrings::NextStop(const char* bytes, size_t at, size_t size) const {
    if (utf8_ && state_ == Outside) {
        const void* escape = std::memchr(bytes + at, Esc, size - at);
        return escape == nullptr ? size : static_cast<size_t>(static_cast<const char*>(escape) - bytes);
    }
    for (; at < size; ++at) {
        const char byte = bytes[at];
        if (byte == Esc) return at;
        if (!utf8_ && Unsigned(byte) >= 0x80 && Unsigned(byte) < 0xA0) {
            // Outside a string every C1 control counts; inside, ST only.
            if (state_ == Outside || Unsigned(byte) == 0x9C) return at;
        }
        if (state_ != Outside && Cancels(byte)) return at;
        if (state_ == Osc && byte == Bell) return at;
    }
    return size;
}

void IgnoredStrings::Pass(const char* bytes, size_t size, void (*write)(const char* bytes, size_t size)) {
    size_t at = 0, from = 0;  // bytes from `from` to `at` are to be passed on
    const auto flush = [&](size_t end) {
        if (end > from) write(bytes + from, end - from);
    };
    while (at < size) {
        switch (state_) {
        case Escape: {  // the ESC held: passed on unless it begins a string to drop
            const char byte = bytes[at];
            const State next = AfterEscape(byte);
            if (next == Ignored) {
                // An OSC or DCS that the ESC ended is ended for the emulator too.
                if (escape_ended_string_) write("\x1b\\", 2);
                state_ = Ignored;
                from = ++at;
            } else {
                write("\x1b", 1);
                state_ = next;
                from = at;
                // The byte is looked at again (it may be an ESC or a C1
                // control) unless it began an OSC or DCS.
                if (next != Outside) ++at;
            }
            escape_ended_string_ = false;
            break;
        }
        case Outside:
        case Osc:
        case Dcs: {
            at = NextStop(bytes, at, size);
            if (at == size) break;
            const char byte = bytes[at];
            if (byte == Esc) {
                flush(at);
                escape_ended_string_ = state_ != Outside;
                state_ = Escape;
                from = ++at;
            } else if (state_ == Outside) {  // a C1 control: ESC and the byte 0x40 below it
                const State next = AfterEscape(static_cast<char>(Unsigned(byte) - 0x40));
                if (next == Ignored) flush(at);
                state_ = next;
                ++at;
                if (next == Ignored) from = at;
            } else {  // the string's end (ST, CAN, SUB, or BEL for an OSC): passed on
                state_ = Outside;
                ++at;
            }
            break;
        }
        case Ignored:
            at = NextStop(bytes, at, size);
            from = at;
            if (at == size) break;
            state_ = bytes[at] == Esc ? IgnoredEscape : Outside;  // else ST as a C1 byte, CAN or SUB
            from = ++at;
            break;
        case IgnoredEscape: {  // an ESC in a string dropped
            const char byte = bytes[at];
            if (byte == '\\' || Cancels(byte) || (!utf8_ && Unsigned(byte) == 0x9C)) {
                state_ = Outside;
                from = ++at;
            } else if (byte == Esc) {
                from = ++at;
            } else {
                // The ESC begins another sequence, or string.
                state_ = Escape;
                from = at;
            }
            break;
        }
        }
    }
    if (Clear()) flush(at);  // what is held or dropped is not passed
}
