// Follows the child's output through the ground-state tracker and acts on the
// sequences that set the modes the host must put back after a pop-up.
#include "terminal_modes.h"

#include <vector>

#include "csi_scanner.h"

namespace {
constexpr size_t LongestSequence = 64;  // longer ones are not modes we know

int Or(int value, int fallback) { return value < 0 ? fallback : value; }
}  // namespace

void ModeTracker::Feed(const char* data, size_t size) {
    for (size_t index = 0; index < size; ++index) {
        const auto byte = static_cast<uint8_t>(data[index]);
        ended_ = Drawing::None;
        // Printable ASCII in the ground state sets no mode; it is the
        // character a single shift applies to.
        if (lexer_.Now() == SafeMomentTracker::Ground && byte >= 0x20 && byte < 0x7F) {
            shift_pending_ = false;
            continue;
        }
        Step(byte);
    }
}

size_t ModeTracker::FeedUntilGround(const char* data, size_t size) {
    for (size_t index = 0; index < size; ++index) {
        ended_ = Drawing::None;
        Step(static_cast<uint8_t>(data[index]));
        if (lexer_.AtGround()) return index + 1;
    }
    return size;
}

void ModeTracker::Step(uint8_t byte) {
    using S = SafeMomentTracker;
    if (lexer_.IsC1Control(byte)) {  // as ESC and its 7-bit byte
        Step(0x1B);
        Step(static_cast<uint8_t>(byte - 0x40));
        return;
    }
    const S::State before = lexer_.Now();
    // A character in the ground state takes up a single shift (the shifted
    // set reads 0xA0-0xFE as 0x20-0x7E); a byte of an escape or control
    // string does not, nor one the shifted set reads as a control.
    if (before == S::Ground && ((byte >= 0x20 && byte < 0x7F) || (byte >= 0xA0 && byte < 0xFF))) shift_pending_ = false;
    const S::State after = lexer_.Step(byte);
    const bool in_string = before == S::Osc || before == S::String || before == S::OscEscape ||
                           before == S::StringEscape;
    if (!in_string && (byte == 0x0E || byte == 0x0F)) {
        modes_.shift = byte == 0x0E ? 1 : 0;  // SO: G1 in use; SI: G0 in use
        return;
    }
    if (after == S::Escape && before != S::Escape) {
        sequence_.clear();
        sequence_cut_ = false;
        return;
    }
    bool after_escape = before == S::Escape || before == S::EscapeIntermediate;
    // ESC inside a string ends it; unless ST follows, a new sequence begins.
    if ((before == S::OscEscape || before == S::StringEscape) && byte != '\\') {
        sequence_.clear();
        after_escape = true;
    }
    if (after_escape) {
        if (after == S::EscapeIntermediate) {
            if (sequence_.size() < LongestSequence) sequence_ += static_cast<char>(byte);
        } else if (after == S::Csi) {
            sequence_.clear();
            sequence_cut_ = false;
        } else if (after == S::Ground && byte >= 0x30 && byte < 0x7F) {
            DispatchEscape(byte);
            if (byte == '8' && sequence_ == "#") ended_ = Drawing::Align;  // DECALN
        }
        return;
    }
    if (before == S::Csi) {
        if (after == S::Csi && byte >= 0x20 && byte < 0x40) {
            if (sequence_.size() < LongestSequence)
                sequence_ += static_cast<char>(byte);
            else
                sequence_cut_ = true;
        } else if (after == S::Ground && byte >= 0x40 && byte < 0x7F) {
            NoteDrawing(byte);
            if (sequence_.size() < LongestSequence) DispatchCsi(byte);
        }
    }
}

// A REP (CSI digits b), or an erase with '?' first: the emulator reads a
// REP's count from its first parameter, missing or 0 as 1, kept to 31 bits.
void ModeTracker::NoteDrawing(uint8_t final_byte) {
    if (final_byte == 'J' || final_byte == 'K') {
        if (!sequence_.empty() && sequence_[0] == '?') ended_ = Drawing::SelectiveErase;
        return;
    }
    if (final_byte != 'b') return;
    // Its parameters alone: a marker or an intermediate byte makes it another sequence.
    if (sequence_.find_first_not_of("0123456789;:") != std::string::npos) return;
    ended_ = Drawing::Repeat;
    repeat_count_ = -1;
    if (sequence_cut_) return;
    uint64_t count = 0;
    for (const char c : sequence_) {
        if (c < '0' || c > '9') break;
        count = count * 10 + static_cast<uint64_t>(c - '0');
        if (count > 0x7FFFFFFF) return;  // past what the emulator keeps
    }
    repeat_count_ = count == 0 ? 1 : static_cast<int>(count);
}

void ModeTracker::DispatchEscape(uint8_t final_byte) {
    if (sequence_.empty()) {
        switch (final_byte) {
        case '=': modes_.keypad = true; break;   // DECKPAM: application keypad
        case '>': modes_.keypad = false; break;  // DECKPNM: numeric keypad
        case '7': SaveCursor(); break;           // DECSC: save cursor
        case '8': RestoreCursor(); break;        // DECRC: restore cursor
        case 'N':                                // SS2: G2 for one character
        case 'O': shift_pending_ = true; break;  // SS3: G3 for one character
        case 'c':                                // RIS: full reset
            modes_ = TerminalModes();
            saved_charset_[0] = saved_charset_[1] = 'B';
            saved_shift_ = 0;
            saved_origin_ = false;
            kitty_depth_ = 0;
            shift_pending_ = false;
            break;
        default: break;
        }
        return;
    }
    if (sequence_.size() != 1) return;
    if (sequence_[0] == '(') modes_.charset[0] = static_cast<char>(final_byte);  // designate G0
    if (sequence_[0] == ')') modes_.charset[1] = static_cast<char>(final_byte);  // designate G1
}

void ModeTracker::SaveCursor() {
    saved_charset_[0] = modes_.charset[0];
    saved_charset_[1] = modes_.charset[1];
    saved_shift_ = modes_.shift;
    saved_origin_ = modes_.origin;
}

void ModeTracker::RestoreCursor() {
    modes_.charset[0] = saved_charset_[0];
    modes_.charset[1] = saved_charset_[1];
    modes_.shift = saved_shift_;
    modes_.origin = saved_origin_;
}

// DECSTR: the modes a soft reset sets back.
void ModeTracker::SoftReset() {
    modes_.cursor_keys = false;
    modes_.keypad = false;
    modes_.autowrap = true;
    modes_.origin = false;
    modes_.insert = false;
    modes_.scroll_top = modes_.scroll_bottom = 0;
    modes_.charset[0] = modes_.charset[1] = 'B';
    modes_.shift = 0;
    saved_charset_[0] = saved_charset_[1] = 'B';
    saved_shift_ = 0;
    saved_origin_ = false;
}

void ModeTracker::SetPrivateMode(int mode, bool on) {
    switch (mode) {
    case 1: modes_.cursor_keys = on; break;  // DECCKM
    case 5: modes_.reverse_screen = on; break;  // DECSCNM
    case 6: modes_.origin = on; break;       // DECOM
    case 7: modes_.autowrap = on; break;     // DECAWM
    case 66: modes_.keypad = on; break;      // DECNKM: keypad as DECKPAM
    case 9:                                  // X10 mouse
    case 1000:                               // button presses
    case 1001:                               // highlight tracking
    case 1002:                               // motion with a button held
    case 1003:                               // all motion
        // One tracking mode is in force; clearing any of them ends tracking.
        modes_.mouse_tracking = on ? mode : 0;
        break;
    case 1005:  // UTF-8 mouse encoding
    case 1006:  // SGR mouse encoding
    case 1015:  // urxvt mouse encoding
    case 1016:  // SGR mouse encoding in pixels
        if (on)
            modes_.mouse_encoding = mode;
        else if (modes_.mouse_encoding == mode)
            modes_.mouse_encoding = 0;
        break;
    case 1004: modes_.focus_events = on; break;     // focus in and out reports
    case 2004: modes_.bracketed_paste = on; break;  // bracketed paste
    case 1048:                                      // save or restore the cursor
    case 1049:                                      // alternate screen with the cursor
        if (on)
            SaveCursor();
        else
            RestoreCursor();
        break;
    default: break;
    }
}

void ModeTracker::DispatchCsi(uint8_t final_byte) {
    // The body has no final byte: the scan runs to its end.
    const CsiSequence body = ScanCsi(sequence_.data(), sequence_.size(), 0);
    // No mode kept here takes sub-parameters: a sequence with them is none
    // of these modes.
    if (body.sub_parameters) return;
    const char marker = static_cast<char>(body.marker);
    const std::string intermediates = sequence_.substr(body.intermediates);
    std::vector<int> parameters;
    CsiParameterReader reader(sequence_.data() + body.parameters, sequence_.data() + body.intermediates);
    for (CsiParameter parameter; reader.Next(parameter);) parameters.push_back(parameter.value);
    if (marker == '?' && intermediates.empty() && (final_byte == 'h' || final_byte == 'l')) {
        for (int mode : parameters) SetPrivateMode(mode, final_byte == 'h');  // DECSET, DECRST
        return;
    }
    if (marker == 0 && intermediates.empty() && (final_byte == 'h' || final_byte == 'l')) {
        for (int mode : parameters)
            if (mode == 4) modes_.insert = final_byte == 'h';  // SM/RM 4: insert mode
        return;
    }
    if (marker == 0 && intermediates.empty() && final_byte == 'r') {  // DECSTBM: scroll region
        const int top = Or(parameters[0], 0) < 1 ? 1 : parameters[0];
        int bottom = parameters.size() > 1 ? Or(parameters[1], 0) : 0;
        if (bottom < 1 || bottom > rows_) bottom = rows_;
        if (top >= bottom) return;  // not a region: ignored, as terminals do
        if (top == 1 && bottom == rows_) {
            modes_.scroll_top = modes_.scroll_bottom = 0;
        } else {
            modes_.scroll_top = top;
            modes_.scroll_bottom = bottom;
        }
        return;
    }
    if (marker == 0 && intermediates == " " && final_byte == 'q') {  // DECSCUSR: cursor style
        modes_.cursor_style = Or(parameters[0], 0);
        return;
    }
    if (marker == 0 && intermediates == "!" && final_byte == 'p') {  // DECSTR: soft reset
        SoftReset();
        return;
    }
    if (final_byte == 'u' && intermediates.empty()) {
        if (marker == '>') {  // kitty keyboard: push flags
            if (kitty_depth_ < 16) kitty_stack_[kitty_depth_++] = modes_.kitty_flags;
            modes_.kitty_flags = Or(parameters[0], 0);
        } else if (marker == '<') {  // kitty keyboard: pop entries
            for (int count = Or(parameters[0], 1); count > 0; --count)
                modes_.kitty_flags = kitty_depth_ > 0 ? kitty_stack_[--kitty_depth_] : 0;
        } else if (marker == '=') {  // kitty keyboard: set flags (1), or in (2), take out (3)
            const int flags = Or(parameters[0], 0);
            const int how = parameters.size() > 1 ? Or(parameters[1], 1) : 1;
            if (how == 1) modes_.kitty_flags = flags;
            if (how == 2) modes_.kitty_flags |= flags;
            if (how == 3) modes_.kitty_flags &= ~flags;
        }
        return;
    }
    if (marker == '>' && intermediates.empty() && final_byte == 'm' && Or(parameters[0], 0) == 4) {
        // xterm modifyOtherKeys level; left out, the default (0)
        modes_.modify_other_keys = parameters.size() > 1 ? Or(parameters[1], 0) : 0;
    }
}

void ModeTracker::Resize(int rows) {
    rows_ = rows < 1 ? 1 : rows;
    if (modes_.scroll_bottom > rows_) modes_.scroll_top = modes_.scroll_bottom = 0;
}
