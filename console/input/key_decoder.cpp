// Terminal input bytes -> KeyCodes of the PC scan-code set and mouse reports.
// Covers the CSI and SS3 forms of xterm, VTE, kitty, alacritty, rxvt, screen,
// tmux and the Linux console, Alt as an ESC prefix, UTF-8 typed characters.
#include "input/key_decoder.h"

#include "cp437.h"
#include "csi_scanner.h"
#include "input/key_codes.h"
#include "utf8.h"

namespace {
constexpr uint8_t Esc = 0x1B;
// An unfinished sequence longer than this is garbage and is dropped.
constexpr size_t MaxSequence = 48;
// The set typed characters come in: UTF-8 until the terminal's locale says.
LocaleCharset typed_charset = LocaleCharset::Utf8;

enum Key : uint8_t {
    Up, Down, Right, Left, Home, End, Insert, Delete, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, NoKey = 0xFF
};

// Modifier bits of a key: the xterm modifier parameter minus one.
constexpr int Shift = 1, Alt = 2, Ctrl = 4, Meta = 8;

// PC scan codes of each key alone, and of the cursor keys with Ctrl. The
// others follow a rule: a cursor key with Shift is the key alone, with Alt
// its code plus 0x50; F1..F10 with Shift, Ctrl and Alt add 0x19, 0x23 and
// 0x2D, F11 and F12 add 2, 4 and 6.
constexpr uint8_t PlainScans[] = {
    0x48, 0x50, 0x4D, 0x4B, 0x47, 0x4F, 0x52, 0x53, 0x49, 0x51,  // Up .. PageDown
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,  // F1 .. F10
    0x85, 0x86,                                                  // F11, F12
};
constexpr uint8_t CtrlCursorScans[] = {0x8D, 0x91, 0x74, 0x73, 0x77, 0x75, 0x92, 0x93, 0x84, 0x76};

// Final bytes of CSI and SS3 that name a key; the modifier is a parameter.
struct Letter {
    char final;
    Key key;
};
constexpr Letter LetterKeys[] = {
    {'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
    {'F', End}, {'P', F1}, {'Q', F2}, {'R', F3}, {'S', F4},
};

// CSI n ~ (and rxvt's n ^, n $, n @): the key of each number n.
constexpr uint8_t TildeKeys[25] = {
    NoKey, Home, Insert, Delete, End, PageUp, PageDown, Home, End, NoKey,  // 0-9
    NoKey, F1, F2, F3, F4, F5, NoKey, F6, F7, F8,                          // 10-19
    F9, F10, NoKey, F11, F12,                                              // 20-24
};

// Alt with a letter a..z: the letter key's scan code.
constexpr uint8_t AltLetterScans[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
struct AltScan {
    char ch;
    uint8_t scan;
};
constexpr AltScan AltOtherScans[] = {
    {'-', 0x82}, {'=', 0x83}, {'[', 0x1A}, {']', 0x1B}, {';', 0x27}, {'\'', 0x28},
    {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
    {'\x7F', 0x0E}, {'\b', 0x0E}, {'\r', 0x1C}, {'\t', 0xA5},
};

void EmitKey(InputEvents& out, int code, bool wheel = false) {
    InputEvent event;
    event.key = code;
    event.wheel = wheel;
    out.push_back(event);
}

int KeyCodeOf(Key key, int mods) {
    // Which of Shift (1), Ctrl (2) and Alt (3) counts: Ctrl before Alt
    // (or Meta) before Shift.
    const int with = (mods & Ctrl) ? 2 : (mods & (Alt | Meta)) ? 3 : (mods & Shift) ? 1 : 0;
    int scan = PlainScans[key];
    if (key < F1) {
        if (with == 2) scan = CtrlCursorScans[key];
        if (with == 3) scan += 0x50;
    } else if (with != 0) {
        scan += key < F11 ? 0x0F + 10 * with : 2 * with;
    }
    return -scan;
}

// Alt with a key, or 0 when the PC has no Alt code for it.
int AltCode(uint8_t c) {
    if (c >= 'a' && c <= 'z') return -AltLetterScans[c - 'a'];
    if (c >= 'A' && c <= 'Z') return -AltLetterScans[c - 'A'];
    if (c >= '1' && c <= '9') return KeyAlt1 - (c - '1');
    if (c == '0') return KeyAlt0;
    for (const AltScan& a : AltOtherScans)
        if (static_cast<uint8_t>(a.ch) == c) return -a.scan;
    return 0;
}

// A byte that is a key by itself.
int PlainByteCode(uint8_t c) {
    if (c == 0) return KeyCtrlSpace;
    if (c == KeyRubOut) return KeyBackspace;
    if (c == '\n') return KeyEnter;
    return c;
}

// The parameters and final byte of a CSI or SS3 sequence.
struct Params {
    int value[4];
    int count;
    uint8_t marker;  // private marker < = > ? or 0
    uint8_t final;
    int Get(int i, int fallback) const { return i < count && value[i] >= 0 ? value[i] : fallback; }
};

enum class Scan { Done, More, Bad };

// Reads parameters from b[i] to a final byte. On Done or Bad, length is the
// bytes used (a Bad sequence is dropped up to the offending byte).
Scan ReadParams(const uint8_t* b, size_t n, size_t i, Params& p, size_t& length) {
    const char* bytes = reinterpret_cast<const char*>(b);
    const CsiSequence sequence = ScanCsi(bytes, n, i, true);
    if (sequence.status == CsiSequence::Status::More) return Scan::More;
    length = sequence.end;
    if (sequence.status == CsiSequence::Status::Bad) return Scan::Bad;
    p.count = 0;
    p.marker = sequence.marker;
    p.final = sequence.final;
    CsiParameterReader reader(bytes + sequence.parameters, bytes + sequence.end - 1, 9999);
    for (CsiParameter parameter; reader.Next(parameter);)
        if (p.count < 4) p.value[p.count++] = parameter.value;
    return Scan::Done;
}

// One SGR or X10 mouse report: raw button code b at cell (x, y).
void EmitMouse(InputEvents& out, int& held, int b, int x, int y, bool release) {
    if (b & 64) {  // wheel: up and down page the text
        if (!release && !(b & 32) && (b & 3) < 2)
            EmitKey(out, (b & 3) == 0 ? KeyPageUp : KeyPageDown, true);
        return;
    }
    if (b & 128) return;  // extra buttons
    // The PC's bit of left, middle, right and none, a nibble each.
    int bit = (0x0241 >> ((b & 3) * 4)) & 0xF;
    int pressed = 0;
    // Held buttons come from presses and releases only. A motion report
    // moves the pointer: its button bits differ between terminals (rxvt-unicode
    // sends 32, "left", for motion with no button), so they press nothing.
    if (release) {
        held = bit == 0 ? 0 : held & ~bit;
    } else if (!(b & 32)) {
        pressed = bit;
        held |= bit;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.column = x < 1 ? 1 : x;
    event.row = y < 1 ? 1 : y;
    event.buttons = held;
    event.pressed = pressed;
    out.push_back(event);
}

// CSI code ; modifiers u: a key of the kitty keyboard protocol, by its
// Unicode code (the keys that protocol tells apart from sequences and
// from their plain forms: Escape, Enter, Tab, Backspace, and keys with
// Ctrl or Alt).
void EmitCodedKey(InputEvents& out, int code, int mods) {
    if (code == KeyEscape) return EmitKey(out, KeyEscape);
    if (code == KeyEnter) return EmitKey(out, KeyEnter);
    if (code == KeyTab) return EmitKey(out, (mods & Shift) != 0 ? KeyShiftTab : KeyTab);
    if (code == KeyRubOut) return EmitKey(out, KeyBackspace);
    if (code <= 0 || code > 0xFFFF) return;
    if ((mods & (Alt | Meta)) != 0) {
        const int alt = code < 0x80 ? AltCode(static_cast<uint8_t>(code)) : 0;
        if (alt != 0) EmitKey(out, alt);
        return;
    }
    if ((mods & Ctrl) != 0) {
        if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) EmitKey(out, code & 0x1F);
        return;
    }
    if (code < 0x80) return EmitKey(out, code);
    const int cp437 = UnicodeToCp437(static_cast<uint32_t>(code));
    if (cp437 > 0) EmitKey(out, cp437);
}

// A key named by the final byte of a CSI or SS3 sequence with its parameters.
void EmitFinal(InputEvents& out, const Params& p, int modifier_index, int extra_mods) {
    int mods = p.Get(modifier_index, 1) - 1;
    if (mods < 0) mods = 0;
    mods |= extra_mods;
    if (p.final == '~' || p.final == '^' || p.final == '$' || p.final == '@') {
        int number = p.Get(0, 0);
        if (number >= static_cast<int>(sizeof TildeKeys) || TildeKeys[number] == NoKey) return;
        if (p.final == '^') mods = Ctrl | extra_mods;           // rxvt: Ctrl
        if (p.final == '$') mods = Shift | extra_mods;          // rxvt: Shift
        if (p.final == '@') mods = Ctrl | Shift | extra_mods;   // rxvt: Ctrl-Shift
        EmitKey(out, KeyCodeOf(static_cast<Key>(TildeKeys[number]), mods));
        return;
    }
    if (p.final == 'u') {  // CSI code ; modifiers u: the kitty keyboard protocol
        EmitCodedKey(out, p.Get(0, 0), mods);
        return;
    }
    if (p.final == 'Z') {  // CSI Z: Shift-Tab
        EmitKey(out, KeyShiftTab);
        return;
    }
    for (const Letter& l : LetterKeys)
        if (static_cast<uint8_t>(l.final) == p.final) {
            EmitKey(out, KeyCodeOf(l.key, mods));
            return;
        }
    // anything else (focus reports, paste brackets, answers) is no key
}

size_t DecodeEscape(const uint8_t* b, size_t n, bool flush, int extra_mods,
                    InputEvents& out, int& held);

// CSI: ESC [ ... final. Returns bytes used, 0 when unfinished.
size_t DecodeCsi(const uint8_t* b, size_t n, int extra_mods, InputEvents& out, int& held) {
    if (b[2] == 'M') {  // X10 mouse: ESC [ M b x y, each byte + 32
        if (n < 6) return 0;
        int code = (b[3] - 32) & 0xFF;
        EmitMouse(out, held, code, b[4] > 32 ? b[4] - 32 : 255, b[5] > 32 ? b[5] - 32 : 255,
                  (code & 0x63) == 3);  // button 3 without motion or wheel: release
        return 6;
    }
    Params p;
    size_t length = 0;
    Scan scan = ReadParams(b, n, 2, p, length);
    if (scan == Scan::More) return 0;
    if (scan == Scan::Bad) return length;
    if (p.marker == '<') {  // SGR mouse: ESC [ < b ; x ; y M (press, motion) or m (release)
        if ((p.final == 'M' || p.final == 'm') && p.count >= 3)
            EmitMouse(out, held, p.Get(0, 0), p.Get(1, 1), p.Get(2, 1), p.final == 'm');
        return length;
    }
    if (p.marker == 0) EmitFinal(out, p, 1, extra_mods);
    return length;
}

// SS3 with parameters (ESC O 5 P): the last parameter is the modifier.
size_t DecodeSs3(const uint8_t* b, size_t n, int extra_mods, InputEvents& out) {
    Params p;
    size_t length = 0;
    Scan scan = ReadParams(b, n, 2, p, length);
    if (scan == Scan::More) return 0;
    if (scan == Scan::Done && p.marker == 0) EmitFinal(out, p, p.count - 1, extra_mods);
    return length;
}

// Input that starts with ESC: a sequence, Alt with a key, or Escape itself.
size_t DecodeEscape(const uint8_t* b, size_t n, bool flush, int extra_mods,
                    InputEvents& out, int& held) {
    if (n == 1) {
        if (!flush) return 0;
        EmitKey(out, KeyEscape);
        return 1;
    }
    uint8_t c = b[1];
    // Sequences read whole, before the general CSI and SS3 rules. ESC O and
    // a key's letter (ESC O A for cursor up in application mode, ESC O P for
    // F1) need none: the general SS3 rule reads them.
    if (n >= 3 && c == 'O') {
        const uint8_t key = b[2];
        // The application keypad: SS3 M is Enter, SS3 j..o are * + , - . /
        // and SS3 p..y the digits, each the key's code plus 0x40; SS3 X is =.
        if (key == 'M' || (key >= 'j' && key <= 'y')) return EmitKey(out, key - 0x40), 3;
        if (key == 'X') return EmitKey(out, '='), 3;
        // rxvt's SS3 a..d: Ctrl with Up, Down, Right and Left.
        if (key >= 'a' && key <= 'd') return EmitKey(out, KeyCodeOf(static_cast<Key>(key - 'a'), Ctrl)), 3;
    }
    if (n >= 3 && c == '[') {
        // rxvt's CSI a..d: Shift with Up, Down, Right and Left, which the PC
        // does not tell from the keys alone.
        if (b[2] >= 'a' && b[2] <= 'd') return EmitKey(out, KeyCodeOf(static_cast<Key>(b[2] - 'a'), extra_mods)), 3;
        // The Linux console's CSI [ A..E: F1..F5; CSI [ alone waits for
        // its last byte.
        if (b[2] == '[') {
            if (n == 3 && !flush) return 0;
            if (n > 3 && b[3] >= 'A' && b[3] <= 'E')
                return EmitKey(out, KeyCodeOf(static_cast<Key>(F1 + (b[3] - 'A')), extra_mods)), 4;
        }
    }
    if (n == 2 && (c == '[' || c == 'O')) {
        if (!flush) return 0;
        EmitKey(out, AltCode(c));  // nothing followed: Alt-[ or Alt-O
        return 2;
    }
    if (c == '[') return DecodeCsi(b, n, extra_mods, out, held);
    if (c == 'O') return DecodeSs3(b, n, extra_mods, out);
    if (c == Esc) {
        // ESC ESC [ ... is Alt with a cursor or function key; otherwise the
        // first ESC is Escape by itself.
        if (n == 2 && !flush) return 0;
        if (n > 2 && extra_mods == 0 && (b[2] == '[' || b[2] == 'O')) {
            size_t used = DecodeEscape(b + 1, n - 1, flush, Alt, out, held);
            return used == 0 ? 0 : used + 1;
        }
        EmitKey(out, KeyEscape);
        return 1;
    }
    int alt = AltCode(c);
    if (alt == 0) return 1;  // no Alt form: the ESC is dropped, the key stays
    EmitKey(out, alt);
    return 2;
}

// A character beyond ASCII typed, in the locale's set: its CP437 code, or
// nothing when CP437 lacks it. In UTF-8 an ill-formed start is dropped and
// a character cut short waits; in an 8-bit set a byte is a character or
// nothing.
size_t DecodeTyped(const uint8_t* b, size_t n, InputEvents& out) {
    char32_t ch = 0;
    size_t length = 1;
    if (typed_charset == LocaleCharset::Utf8) {
        length = DecodeUtf8(b, n, ch);
        if (ch == NotUtf8) return length;
    } else {
        ch = EightBitCharacter(typed_charset, b[0]);
        if (ch == 0) return 1;
    }
    int code = UnicodeToCp437(ch);
    if (code > 0 && code <= 255) EmitKey(out, code);
    return length;
}

// Decodes one key or report at the start of b; returns the bytes it used,
// or 0 when it is unfinished and more bytes may complete it.
size_t DecodeOne(const uint8_t* b, size_t n, bool flush, InputEvents& out, int& held) {
    if (b[0] == Esc) return DecodeEscape(b, n, flush, 0, out, held);
    if (b[0] < 0x80) {
        EmitKey(out, PlainByteCode(b[0]));
        return 1;
    }
    return DecodeTyped(b, n, out);
}

// Decodes everything decodable in pending; with flush, nothing stays.
void Drain(std::string& pending, bool flush, InputEvents& out, int& held) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(pending.data());
    size_t n = pending.size(), pos = 0;
    while (pos < n) {
        // A sequence is judged on at most MaxSequence + 1 bytes, so that the
        // result never depends on where the reads were cut.
        size_t view = n - pos < MaxSequence + 1 ? n - pos : MaxSequence + 1;
        size_t used = DecodeOne(b + pos, view, flush, out, held);
        if (used == 0) {
            if (!flush && view <= MaxSequence) break;
            used = view;  // unfinished and cannot finish now: dropped
        }
        pos += used;
    }
    pending.erase(0, pos);
}
}  // namespace

void SetTypedCharset(LocaleCharset charset) { typed_charset = charset; }

void KeyDecoder::Feed(const char* data, size_t size, InputEvents& out) {
    if (size == 0) return;
    pending_.append(data, size);
    pending_ms_ = 0;
    Drain(pending_, false, out, mouse_held_);
}

void KeyDecoder::Timeout(int elapsed_ms, InputEvents& out) {
    if (pending_.empty()) return;
    if (elapsed_ms > 0) pending_ms_ += elapsed_ms < EscapeWaitMs ? elapsed_ms : EscapeWaitMs;
    if (pending_ms_ < EscapeWaitMs) return;
    Drain(pending_, true, out, mouse_held_);
    pending_ms_ = 0;
}
