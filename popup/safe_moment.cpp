// The ground-state tracker's table: for each state and class of byte the
// next state, and whether the byte is looked at again from that state (a
// byte that cuts a character or string short also begins what comes next).
#include "safe_moment.h"

namespace {
using S = SafeMomentTracker;

enum ByteClass : uint8_t {
    Control,       // C0 controls other than those below
    Bell,          // BEL: ends an OSC
    Cancel,        // CAN, SUB: abort any sequence
    EscByte,       // ESC
    Intermediate,  // 0x20-0x2F
    Parameter,     // 0x30-0x3F
    CsiIntro,      // '['
    OscIntro,      // ']'
    StringIntro,   // 'P' (DCS), 'X' (SOS), '^' (PM), '_' (APC)
    Backslash,     // '\': ST after ESC
    Final,         // the other bytes 0x40-0x7E
    Delete,        // 0x7F
    Continuation,  // 0x80-0xBF
    Lead2,         // 0xC2-0xDF: a UTF-8 character of 2 bytes
    Lead3,         // 0xE0-0xEF
    Lead4,         // 0xF0-0xF4
    Invalid,       // 0xC0, 0xC1, 0xF5-0xFF
    ClassCount
};

constexpr ByteClass ClassOf(unsigned byte) {
    if (byte == 0x07) return Bell;
    if (byte == 0x18 || byte == 0x1A) return Cancel;
    if (byte == 0x1B) return EscByte;
    if (byte < 0x20) return Control;
    if (byte < 0x30) return Intermediate;
    if (byte < 0x40) return Parameter;
    if (byte == '[') return CsiIntro;
    if (byte == ']') return OscIntro;
    if (byte == 'P' || byte == 'X' || byte == '^' || byte == '_') return StringIntro;
    if (byte == '\\') return Backslash;
    if (byte < 0x7F) return Final;
    if (byte == 0x7F) return Delete;
    if (byte < 0xC0) return Continuation;
    if (byte < 0xC2) return Invalid;
    if (byte < 0xE0) return Lead2;
    if (byte < 0xF0) return Lead3;
    if (byte < 0xF5) return Lead4;
    return Invalid;
}

struct ClassTable {
    ByteClass of[256];
};
constexpr ClassTable MakeClassTable() {
    ClassTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) table.of[byte] = ClassOf(byte);
    return table;
}
constexpr ClassTable Classes = MakeClassTable();

// An entry: the next state, plus Again when the byte is looked at again.
constexpr uint8_t Again = 0x80;
constexpr uint8_t G = S::Ground, E = S::Escape, EI = S::EscapeIntermediate, C = S::Csi,
                  O = S::Osc, OE = S::OscEscape, T = S::String, TE = S::StringEscape,
                  U1 = S::Utf8Need1, U2 = S::Utf8Need2, U3 = S::Utf8Need3;
constexpr uint8_t GA = G | Again, EA = E | Again;

// Columns: Control Bell Cancel Esc Intermediate Parameter '[' ']' P/X/^/_
//          '\' Final DEL Continuation Lead2 Lead3 Lead4 Invalid
constexpr uint8_t Next[S::StateCount][ClassCount] = {
    /* Ground */    {G, G, G, E, G, G, G, G, G, G, G, G, G, U1, U2, U3, G},
    /* Utf8Need1 */ {GA, GA, G, E, GA, GA, GA, GA, GA, GA, GA, GA, G, GA, GA, GA, GA},
    /* Utf8Need2 */ {GA, GA, G, E, GA, GA, GA, GA, GA, GA, GA, GA, U1, GA, GA, GA, GA},
    /* Utf8Need3 */ {GA, GA, G, E, GA, GA, GA, GA, GA, GA, GA, GA, U2, GA, GA, GA, GA},
    /* Escape */    {E, E, G, E, EI, G, C, O, T, G, G, E, GA, GA, GA, GA, GA},
    /* EscInter */  {EI, EI, G, E, EI, G, G, G, G, G, G, EI, GA, GA, GA, GA, GA},
    /* Csi */       {C, C, G, E, C, C, G, G, G, G, G, C, C, C, C, C, C},
    /* Osc */       {O, G, G, OE, O, O, O, O, O, O, O, O, O, O, O, O, O},
    /* OscEscape */ {EA, EA, G, OE, EA, EA, EA, EA, EA, G, EA, EA, EA, EA, EA, EA, EA},
    /* String */    {T, T, G, TE, T, T, T, T, T, T, T, T, T, T, T, T, T},
    /* StringEsc */ {EA, EA, G, TE, EA, EA, EA, EA, EA, G, EA, EA, EA, EA, EA, EA, EA},
};
}  // namespace

SafeMomentTracker::State SafeMomentTracker::Step(uint8_t byte) {
    if (IsC1Control(byte)) {
        Step(0x1B);
        return Step(static_cast<uint8_t>(byte - 0x40));
    }
    ByteClass byte_class = Classes.of[byte];
    // Without UTF-8 every other byte from 0x80 up is a character of its own.
    if (!utf8_ && byte >= 0x80) byte_class = Final;
    uint8_t entry = Next[state_][byte_class];
    while (entry & Again) entry = Next[entry & ~Again][byte_class];
    state_ = static_cast<State>(entry & ~Again);
    return state_;
}

size_t SafeMomentTracker::FeedUntilGround(const char* data, size_t size) {
    for (size_t index = 0; index < size; ++index)
        if (Step(static_cast<uint8_t>(data[index])) == Ground) return index + 1;
    return size;
}

void SafeMomentTracker::Feed(const char* data, size_t size) {
    for (size_t index = 0; index < size; ++index) {
        const auto byte = static_cast<uint8_t>(data[index]);
        // Printable ASCII in the ground state changes nothing.
        if (state_ == Ground && byte >= 0x20 && byte < 0x7F) continue;
        Step(byte);
    }
}
