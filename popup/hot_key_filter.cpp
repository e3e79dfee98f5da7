// The hot-key filter: a held sequence that starts with ESC is judged against
// a table of the forms of Alt-R (meta-sends-escape, the kitty keyboard
// protocol and fixterms, xterm's modifyOtherKeys); anything else goes out.
#include "hot_key_filter.h"

#include <cstdint>

#include "csi_scanner.h"

namespace {
constexpr char Esc = '\x1b';
constexpr size_t LongestHeld = 48;  // a longer CSI is never a hot key

// One CSI form of the hot key: its final byte, the parameter that holds the
// key's code and the code it must have, the parameter that holds the
// modifiers, and a first parameter it must have (0 = any).
struct CsiHotForm {
    char final_byte;
    size_t key_parameter;
    int key_code;
    size_t modifier_parameter;
    int first_parameter;
};
constexpr CsiHotForm CsiHotForms[] = {
    {'u', 0, 'r', 1, 0},   // CSI 114 ; 3 u: kitty keyboard protocol, fixterms
    {'~', 2, 'r', 1, 27},  // CSI 27 ; 3 ; 114 ~: xterm modifyOtherKeys
};
// Modifier bits (the parameter less one): Shift 1, Alt 2, Ctrl 4, Super 8,
// Hyper 16, Meta 32, Caps Lock 64, Num Lock 128. The locks do not matter.
constexpr int AltBit = 2, LockBits = 64 | 128;
// Event type of the kitty protocol (a sub-parameter of the modifiers).
constexpr int ReleaseEvent = 3;

constexpr char PasteStart[] = "\x1b[200~";  // bracketed paste: start mark
constexpr char PasteEnd[] = "\x1b[201~";    // bracketed paste: end mark
constexpr char X10Start[] = "\x1b[M";       // an X10 mouse report, three bytes to come
}  // namespace

HotKeyFilter::Verdict HotKeyFilter::Judge() const {
    if (held_.size() < 2) return Verdict::More;
    if (held_[1] == 'r') return held_.size() == 2 ? Verdict::Hot : Verdict::Other;  // ESC r: Alt-R
    if (held_[1] != '[') return Verdict::Other;
    // A CSI: parameter bytes until the final byte.
    const CsiSequence sequence = ScanCsi(held_.data(), held_.size(), 2);
    if (sequence.status == CsiSequence::Status::More)
        return held_.size() >= LongestHeld ? Verdict::Other : Verdict::More;
    if (sequence.end != held_.size() || sequence.status == CsiSequence::Status::Bad) return Verdict::Other;
    if (sequence.marker != 0 || !sequence.plain) return Verdict::Other;
    // The parameters the forms look at: the first three.
    CsiParameter parameters[3];
    size_t count = 0;
    CsiParameterReader reader(held_.data() + sequence.parameters, held_.data() + sequence.end - 1);
    for (CsiParameter parameter; reader.Next(parameter); ++count)
        if (count < 3) parameters[count] = parameter;
    for (const CsiHotForm& form : CsiHotForms) {
        if (sequence.final != static_cast<uint8_t>(form.final_byte)) continue;
        if (count <= form.key_parameter || count <= form.modifier_parameter) continue;
        if (parameters[form.key_parameter].value != form.key_code) continue;
        if (form.first_parameter != 0 && parameters[0].has_sub) continue;
        if (form.first_parameter != 0 && parameters[0].value != form.first_parameter) continue;
        const CsiParameter& modifiers = parameters[form.modifier_parameter];
        if (modifiers.value < 1 || ((modifiers.value - 1) & ~LockBits) != AltBit) continue;
        if (modifiers.sub == ReleaseEvent) return Verdict::Released;
        return Verdict::Hot;
    }
    return Verdict::Other;
}

void HotKeyFilter::FeedPasted(char byte, std::string& out) {
    out += byte;
    if (byte == PasteEnd[paste_end_matched_]) {
        if (++paste_end_matched_ == sizeof PasteEnd - 1) {
            in_paste_ = false;
            paste_end_matched_ = 0;
        }
    } else {
        paste_end_matched_ = byte == PasteEnd[0] ? 1 : 0;
    }
}

size_t HotKeyFilter::Feed(const char* data, size_t size, std::string& out, bool& hot) {
    hot = false;
    for (size_t used = 0; used < size; ++used) {
        const char byte = data[used];
        if (in_paste_) {
            FeedPasted(byte, out);
            continue;
        }
        if (report_bytes_ > 0) {
            --report_bytes_;
            out += byte;
            continue;
        }
        if (held_.empty()) {
            if (byte == Esc)
                held_ += byte;
            else
                out += byte;
            continue;
        }
        if (byte == Esc && held_.size() == 1) {
            // ESC ESC: the first goes out alone, the second may begin a key.
            out += held_;
            continue;
        }
        held_ += byte;
        switch (Judge()) {
        case Verdict::More:
            break;
        case Verdict::Hot:
            held_.clear();
            hot = true;
            return used + 1;
        case Verdict::Released:
            held_.clear();
            break;
        case Verdict::Other:
            if (held_ == PasteStart) in_paste_ = true;
            if (held_ == X10Start) report_bytes_ = 3;
            out += held_;
            held_.clear();
            break;
        }
    }
    return size;
}

void HotKeyFilter::Flush(std::string& out) {
    out += held_;
    held_.clear();
}
