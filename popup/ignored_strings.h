// SOS, PM and APC strings (ESC X, ESC ^, ESC _, and without UTF-8 the C1
// bytes 0x98, 0x9E, 0x9F, each up to ST) are ignored by terminals, but the
// screen model's emulator draws their text: they are taken out of the
// output before it gets it. A string ends as the safe-moment tracker ends
// it: at ST (ESC \, or 0x9C without UTF-8), at CAN or SUB, or at an ESC
// that begins another sequence. OSC and DCS strings pass, followed only so
// far that a C1 byte in them is not taken for a string's start. No I/O.
#pragma once
#include <cstddef>

class IgnoredStrings {
public:
    // utf8: the terminal decodes UTF-8 (else 0x80-0x9F are C1 controls).
    explicit IgnoredStrings(bool utf8 = true) : utf8_(utf8) {}

    // Passes on what is outside those strings to `write`, in order, in one
    // or more pieces; an ESC at the end is held until the byte after it
    // tells whether a string begins.
    void Pass(const char* bytes, size_t size, void (*write)(const char* bytes, size_t size));
    // Outside any string to be ignored, with no ESC held.
    bool Clear() const { return state_ != Escape && state_ != Ignored && state_ != IgnoredEscape; }

private:
    enum State {
        Outside,        // text, controls, sequences
        Escape,         // an ESC held, its meaning in the next byte
        Ignored,        // in SOS, PM or APC: dropped
        IgnoredEscape,  // an ESC in one
        Osc,            // in an OSC: passed, ends at BEL too
        Dcs,            // in a DCS: passed
    };

    // The first byte at or after `at` where the state may change.
    size_t NextStop(const char* bytes, size_t at, size_t size) const;
    // The state after ESC and `byte`, from Outside, an OSC or a DCS.
    static State AfterEscape(char byte);

    State state_ = Outside;
    bool escape_ended_string_ = false;  // the ESC held ended an OSC or DCS
    bool utf8_;
};
