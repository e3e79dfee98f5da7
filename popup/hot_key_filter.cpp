// The hot-key filter: a held sequence that starts with ESC is judged against
// a table of the forms of Alt-R (meta-sends-escape, the kitty keyboard
// protocol and fixterms, xterm's modifyOtherKeys); anything else goes out.
#include "hot_key_filter.h"

#include <cstdint>
#include <vector>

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

// Parameters of a complete CSI body ("114;3:1" -> {{114}, {3, 1}}); false
// when it holds anything but digits, ';' and ':'.
bool ParseParameters(const std::string& body, std::vector<std::vector<int>>& out) {
    out.assign(1, std::vector<int>(1, 0));
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            int& value = out.back().back();
            if (value < 100000) value = value * 10 + (c - '0');
        } else if (c == ';') {
            out.emplace_back(1, 0);
        } else if (c == ':') {
            out.back().push_back(0);
        } else {
            return false;
        }
    }
    return true;
}
}  // namespace

HotKeyFilter::Verdict HotKeyFilter::Judge() const {
    if (held_.size() < 2) return Verdict::More;
    if (held_[1] == 'r') return held_.size() == 2 ? Verdict::Hot : Verdict::Other;  // ESC r: Alt-R
    if (held_[1] != '[') return Verdict::Other;
    // A CSI: parameter bytes until the final byte.
    size_t end = 2;
    while (end < held_.size() && static_cast<uint8_t>(held_[end]) >= 0x20 &&
           static_cast<uint8_t>(held_[end]) <= 0x3F)
        ++end;
    if (end == held_.size()) return held_.size() >= LongestHeld ? Verdict::Other : Verdict::More;
    if (end + 1 != held_.size()) return Verdict::Other;
    std::vector<std::vector<int>> parameters;
    if (!ParseParameters(held_.substr(2, end - 2), parameters)) return Verdict::Other;
    for (const CsiHotForm& form : CsiHotForms) {
        if (held_[end] != form.final_byte) continue;
        if (parameters.size() <= form.key_parameter || parameters.size() <= form.modifier_parameter)
            continue;
        if (parameters[form.key_parameter][0] != form.key_code) continue;
        if (form.first_parameter != 0 && parameters[0].size() != 1) continue;
        if (form.first_parameter != 0 && parameters[0][0] != form.first_parameter) continue;
        const std::vector<int>& modifiers = parameters[form.modifier_parameter];
        if (modifiers[0] < 1 || ((modifiers[0] - 1) & ~LockBits) != AltBit) continue;
        if (modifiers.size() > 1 && modifiers[1] == ReleaseEvent) return Verdict::Released;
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
