// Writes the model back to the terminal: cells row by row with SGR only
// where the attributes change, then the child's modes explicitly on or off,
// so that nothing depends on what the pop-up left behind.
#include "restore_writer.h"

#include <cstring>

#include "screen_model.h"
#include "utf8.h"

namespace {
void AppendNumber(std::string& out, int number) { out += std::to_string(number); }

// The DEC special graphics set, bytes 0x60-0x7E, as the emulator stores them.
constexpr uint32_t DecGraphics[31] = {
    0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
    0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
    0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};

// A character for a terminal that does not decode UTF-8: one byte, or a
// line-drawing piece through the DEC set.
void AppendEightBit(std::string& out, uint32_t c) {
    if (c < 0x100) {
        out += static_cast<char>(c);
        return;
    }
    for (int index = 0; index < 31; ++index) {
        if (DecGraphics[index] != c) continue;
        out += "\x1b(0";  // G0: DEC special graphics
        out += static_cast<char>(0x60 + index);
        out += "\x1b(B";  // G0: ASCII
        return;
    }
    out += '?';
}

void AppendColour(std::string& out, const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        const int index = colour.indexed.idx;
        out += ';';
        if (index < 8) {
            AppendNumber(out, (foreground ? 30 : 40) + index);  // SGR 30-37, 40-47
        } else if (index < 16) {
            AppendNumber(out, (foreground ? 90 : 100) + index - 8);  // SGR 90-97, 100-107
        } else {
            out += foreground ? "38;5;" : "48;5;";  // SGR 38/48;5: one of 256 colours
            AppendNumber(out, index);
        }
        return;
    }
    out += foreground ? ";38;2;" : ";48;2;";  // SGR 38/48;2: direct colour
    AppendNumber(out, colour.rgb.red);
    out += ';';
    AppendNumber(out, colour.rgb.green);
    out += ';';
    AppendNumber(out, colour.rgb.blue);
}

// SGR: reset, then every attribute of the pen.
void AppendPen(std::string& out, const ModelPen& pen) {
    out += "\x1b[0";  // SGR 0: reset; the attributes follow
    if (pen.bold) out += ";1";     // bold
    if (pen.italic) out += ";3";   // italic
    if (pen.underline == VTERM_UNDERLINE_SINGLE) out += ";4";   // underline
    if (pen.underline == VTERM_UNDERLINE_DOUBLE) out += ";21";  // double underline
    if (pen.underline == VTERM_UNDERLINE_CURLY) out += ";4:3";  // curly underline
    if (pen.blink) out += ";5";    // blink
    if (pen.reverse) out += ";7";  // reverse video
    if (pen.strike) out += ";9";   // crossed out
    if (pen.font > 0 && pen.font < 10) {
        out += ';';
        AppendNumber(out, 10 + pen.font);  // SGR 11-19: alternative font
    }
    AppendColour(out, pen.fg, true);
    AppendColour(out, pen.bg, false);
    out += 'm';
}

ModelPen PenOfCell(const VTermScreenCell& cell) {
    ModelPen pen;
    pen.bold = cell.attrs.bold;
    pen.italic = cell.attrs.italic;
    pen.blink = cell.attrs.blink;
    pen.reverse = cell.attrs.reverse;
    pen.strike = cell.attrs.strike;
    pen.underline = cell.attrs.underline;
    pen.font = cell.attrs.font;
    pen.fg = cell.fg;
    pen.bg = cell.bg;
    return pen;
}

bool SameColour(const VTermColor& a, const VTermColor& b) {
    // A default colour is the default whatever else its bits say.
    const bool a_default = (a.type & VTERM_COLOR_DEFAULT_MASK) != 0, b_default = (b.type & VTERM_COLOR_DEFAULT_MASK) != 0;
    if (a_default || b_default) return (a.type & VTERM_COLOR_DEFAULT_MASK) == (b.type & VTERM_COLOR_DEFAULT_MASK);
    if (a.type != b.type) return false;
    if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
    return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool SamePen(const ModelPen& a, const ModelPen& b) {
    return a.bold == b.bold && a.italic == b.italic && a.blink == b.blink && a.reverse == b.reverse &&
           a.strike == b.strike && a.underline == b.underline && a.font == b.font &&
           SameColour(a.fg, b.fg) && SameColour(a.bg, b.bg);
}

void AppendPrivateMode(std::string& out, int mode, bool on) {
    out += "\x1b[?";  // DECSET / DECRST: a private mode on (h) or off (l)
    AppendNumber(out, mode);
    out += on ? 'h' : 'l';
}

void AppendMove(std::string& out, int row, int column) {
    out += "\x1b[";  // CUP: cursor to row;column
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
}
}  // namespace

void AppendPopUpModes(std::string& out, bool mouse) {
    const TerminalModes& modes = ModesOfModel();
    out += "\x1b[0m";     // SGR 0: default pen
    out += "\x1b(B";      // G0: ASCII
    out += "\x0f";        // SI: G0 in use
    out += "\x1b[4l";     // IRM off: characters replace, never insert
    out += "\x1b[?5l";    // DECSCNM off: colours as they are
    out += "\x1b[?6l";    // DECOM off: rows count from the top of the screen
    out += "\x1b[r";      // DECSTBM: the whole screen scrolls
    out += "\x1b[?7l";    // DECAWM off: no wrap at the right margin
    out += "\x1b[?25l";   // DECTCEM: cursor hidden
    out += "\x1b[?1l";    // DECCKM off: cursor keys in their normal form
    out += "\x1b>";       // DECKPNM: numeric keypad
    out += "\x1b[?2004l";  // bracketed paste off
    out += "\x1b[?1004l";  // focus reports off
    out += "\x1b[?1005l";  // UTF-8 mouse encoding off
    out += "\x1b[?1015l";  // urxvt mouse encoding off
    out += "\x1b[?1016l";  // SGR pixel mouse encoding off
    if (mouse) {
        out += "\x1b[?1000h";  // report button presses and releases
        out += "\x1b[?1002h";  // report motion with a button held
        out += "\x1b[?1003h";  // report all motion
        out += "\x1b[?1006h";  // SGR encoding of mouse reports
    } else {
        out += "\x1b[?1003l";  // all-motion reporting off
        out += "\x1b[?1002l";  // button-motion reporting off
        out += "\x1b[?1000l";  // button reporting off
    }
    if (modes.kitty_flags != 0) out += "\x1b[=0;1u";  // kitty keyboard: plain keys
    if (modes.modify_other_keys > 0) out += "\x1b[>4;0m";  // modifyOtherKeys off
}

void AppendModelScreen(std::string& out) {
    const int rows = ModelRows(), columns = ModelColumns();
    const bool utf8 = ModelUtf8();
    out += "\x1b[0m";  // SGR 0: default pen
    out += "\x1b[2J";  // ED 2: erase the whole screen
    ModelPen plain;     // what the erased screen holds: the default pen
    plain.fg.type = VTERM_COLOR_DEFAULT_FG;
    plain.bg.type = VTERM_COLOR_DEFAULT_BG;
    ModelPen written = plain;
    VTermScreenCell cell;
    for (int row = 0; row < rows; ++row) {
        bool placed = false;  // the terminal's cursor stands at this column
        for (int column = 0; column < columns; ++column) {
            if (!ModelCell(row, column, cell)) break;
            if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
            const ModelPen pen = PenOfCell(cell);
            const bool empty = cell.chars[0] == 0;
            if (empty && SamePen(pen, plain)) {
                placed = false;  // already right on the erased screen
                continue;
            }
            if (!placed) AppendMove(out, row + 1, column + 1);
            if (!SamePen(pen, written)) {
                AppendPen(out, pen);
                written = pen;
            }
            if (empty) {
                // Erased cells in a colour: ECH keeps them empty.
                int run = 1;
                VTermScreenCell next;
                while (column + run < columns && ModelCell(row, column + run, next) && next.chars[0] == 0 &&
                       SamePen(PenOfCell(next), pen))
                    ++run;
                out += "\x1b[";  // ECH: erase characters, the cursor stays
                AppendNumber(out, run);
                out += 'X';
                column += run - 1;
                placed = false;
                continue;
            }
            for (int index = 0; index < VTERM_MAX_CHARS_PER_CELL && cell.chars[index] != 0; ++index) {
                if (utf8)
                    AppendUtf8(out, cell.chars[index]);
                else
                    AppendEightBit(out, cell.chars[index]);
            }
            if (cell.width == 2) ++column;
            placed = true;
        }
    }
}

void AppendChildMargins(std::string& out) {
    const TerminalModes& modes = ModesOfModel();
    if (modes.scroll_top > 0) {
        out += "\x1b[";  // DECSTBM: scroll region top;bottom
        AppendNumber(out, modes.scroll_top);
        out += ';';
        AppendNumber(out, modes.scroll_bottom);
        out += 'r';
    } else {
        out += "\x1b[r";  // DECSTBM: the whole screen
    }
    AppendPrivateMode(out, 6, modes.origin);  // DECOM
}

void AppendChildModes(std::string& out, bool move_cursor) {
    const TerminalModes& modes = ModesOfModel();
    const ModelCursor& cursor = CursorOfModel();
    out += "\x1b[?1003l";  // all-motion reporting off
    out += "\x1b[?1002l";  // button-motion reporting off
    out += "\x1b[?1000l";  // button reporting off
    out += "\x1b[?1006l";  // SGR mouse encoding off
    if (modes.mouse_tracking != 0) AppendPrivateMode(out, modes.mouse_tracking, true);
    if (modes.mouse_encoding != 0) AppendPrivateMode(out, modes.mouse_encoding, true);
    AppendPrivateMode(out, 1, modes.cursor_keys);         // DECCKM
    out += modes.keypad ? "\x1b=" : "\x1b>";              // DECKPAM / DECKPNM
    AppendPrivateMode(out, 1004, modes.focus_events);     // focus reports
    AppendPrivateMode(out, 2004, modes.bracketed_paste);  // bracketed paste
    AppendPrivateMode(out, 7, modes.autowrap);            // DECAWM
    out += modes.insert ? "\x1b[4h" : "\x1b[4l";          // IRM: insert / replace
    AppendPrivateMode(out, 5, modes.reverse_screen);     // DECSCNM
    if (modes.kitty_flags != 0) {
        out += "\x1b[=";  // kitty keyboard: set these flags (mode 1)
        AppendNumber(out, modes.kitty_flags);
        out += ";1u";
    }
    if (modes.modify_other_keys > 0) {
        out += "\x1b[>4;";  // xterm modifyOtherKeys level
        AppendNumber(out, modes.modify_other_keys);
        out += 'm';
    }
    if (modes.cursor_style >= 0) {
        out += "\x1b[";  // DECSCUSR: cursor style
        AppendNumber(out, modes.cursor_style);
        out += " q";
    }
    if (move_cursor) {
        AppendChildMargins(out);
        int row = cursor.row + 1;
        if (modes.origin && modes.scroll_top > 0) row -= modes.scroll_top - 1;
        AppendMove(out, row, cursor.column + 1);
    }
    AppendPen(out, PenOfModel());
    out += "\x1b(";  // designate G0
    out += modes.charset[0];
    out += "\x1b)";  // designate G1
    out += modes.charset[1];
    out += modes.shift == 1 ? "\x0e" : "\x0f";  // SO: G1 in use; SI: G0 in use
    AppendPrivateMode(out, 25, cursor.visible);  // DECTCEM: cursor shown or hidden
}
