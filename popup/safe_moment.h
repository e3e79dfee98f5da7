// Follows the child's output as a terminal's parser does, just far enough to
// tell whether it stands in its ground state: between complete escape and
// control strings and complete UTF-8 characters. No I/O; a table of states.
#pragma once
#include <cstddef>
#include <cstdint>

class SafeMomentTracker {
public:
    enum State : uint8_t {
        Ground,
        Utf8Need1,  // a UTF-8 character lacks one more byte
        Utf8Need2,
        Utf8Need3,
        Escape,             // after ESC
        EscapeIntermediate, // ESC and intermediate bytes: a designation, ...
        Csi,                // control sequence: parameters and intermediates
        Osc,                // operating system command: ends with BEL or ST
        OscEscape,          // ESC inside one: ST if a backslash follows
        String,             // DCS, SOS, PM, APC: end with ST
        StringEscape,
        StateCount
    };

    // utf8: the terminal decodes UTF-8 (else every byte is one character).
    explicit SafeMomentTracker(bool utf8 = true) : utf8_(utf8) {}

    // One byte of output; returns the state after it.
    State Step(uint8_t byte);
    // Without UTF-8, a byte 0x80-0x9F outside a string (and ST, 0x9C, in
    // one) is a C1 control, which stands for ESC and the byte 0x40 below it
    // (CSI for 0x9B, OSC for 0x9D, DCS for 0x90...); in a string the others
    // are the string's.
    bool IsC1Control(uint8_t byte) const {
        return !utf8_ && byte >= 0x80 && byte < 0xA0 && (byte == 0x9C || (state_ != Osc && state_ != String));
    }
    // Feeds bytes; returns the count after which the state first was ground,
    // or size when it never was (then all were fed).
    size_t FeedUntilGround(const char* data, size_t size);
    void Feed(const char* data, size_t size);
    bool AtGround() const { return state_ == Ground; }
    State Now() const { return state_; }
    void Reset() { state_ = Ground; }

private:
    State state_ = Ground;
    bool utf8_;
};
