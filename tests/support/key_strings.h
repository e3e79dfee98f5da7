// The bytes a terminal sends for the keys the tests press, as an xterm sends
// them in its default modes: CSI for the cursor and editing keys and F5, SS3
// for F1 to F4; and a mouse report in each encoding terminals use. The
// decoder's own tests spell every terminal's forms.
#pragma once
#include <string>

namespace Xterm {
inline const std::string Up = "\x1b[A";         // CSI A: cursor up
inline const std::string Down = "\x1b[B";       // CSI B: cursor down
inline const std::string Right = "\x1b[C";      // CSI C: cursor right
inline const std::string Left = "\x1b[D";       // CSI D: cursor left
inline const std::string Home = "\x1b[H";       // CSI H: Home
inline const std::string End = "\x1b[F";        // CSI F: End
inline const std::string PageUp = "\x1b[5~";    // CSI 5 ~: Page up
inline const std::string PageDown = "\x1b[6~";  // CSI 6 ~: Page down
inline const std::string F1 = "\x1bOP";         // SS3 P: F1
inline const std::string F2 = "\x1bOQ";         // SS3 Q: F2
inline const std::string F3 = "\x1bOR";         // SS3 R: F3
inline const std::string F4 = "\x1bOS";         // SS3 S: F4
inline const std::string F5 = "\x1b[15~";       // CSI 15 ~: F5
inline const std::string Escape = "\x1b";       // a lone ESC: Escape
inline const std::string AltR = "\x1br";        // ESC r: Alt-R, the Meta key sending ESC
}  // namespace Xterm

// The pointer moved with no button held (column 10, row 5), then the left
// button let go (column 20, row 6), in each encoding of mouse reports; and
// the forms whose bytes are unlike the others': positions of five digits,
// X10 position bytes that are ESC, at other places and with other buttons.
struct MouseReportForm {
    const char* encoding;  // and the terminals that use it
    std::string motion, release;
};
inline const MouseReportForm MouseReportForms[] = {
    // CSI < b ; x ; y M, and m for a release.
    {"SGR (xterm, VTE, kitty, alacritty, tmux)", "\x1b[<35;10;5M", "\x1b[<0;20;6m"},
    // CSI b ; x ; y M, the button code 32 above the SGR one.
    {"urxvt (rxvt-unicode)", "\x1b[67;10;5M", "\x1b[35;20;6M"},
    // CSI M and three bytes, each 32 above the button, the column and the row.
    {"X10 (the Linux console's gpm, older xterm)", "\x1b[M" "C*%", "\x1b[M" "#4&"},
    // A terminal of more than 9999 columns and rows, button 8 (code 128) held
    // and let go: the longest reports.
    {"SGR with positions of five digits", "\x1b[<160;12345;10000M", "\x1b[<128;10000;23456m"},
    // The column's byte is ESC (0x1B) and the row's r, ESC r as of Alt-R;
    // then the row's byte is ESC.
    {"X10 with a position byte that is ESC", "\x1b[M" "C\x1br", "\x1b[M" "#4\x1b"},
};

// What each terminal sends for Alt-R and Escape and how it answers the
// questions a program asks at its start, one row a terminal. Empty: the
// terminal does not send that form, or does not answer that question.
struct TerminalForms {
    const char* name;
    std::string alt_r;               // Alt-R as it comes with Meta sending ESC
    std::string alt_r_eight_bit;     // Alt-R with the eighth bit set, in a UTF-8 locale
    std::string alt_r_eight_bit_c;   // the same under LANG=C
    std::string escape;              // Escape in the terminal's own modes
    std::string escape_keyboard;     // Escape under the kitty keyboard protocol's first flag
    std::string alt_screen_mode;     // the answer to DECRQM 1049 (the alternate screen)
    std::string meta_mode;           // the answer to DECRQM 1036 (Meta sends ESC)
    std::string keyboard_flags;      // the answer to CSI ? u (the kitty keyboard protocol)
    std::string device_attributes;   // the answer to DA1
};
inline const TerminalForms TerminalKeyForms[] = {
    // Debian's xterm: Meta sets the eighth bit (metaSendsEscape off).
    {"xterm", "\x1br", "\xc3\xb2", "\xf2", "\x1b", "", "\x1b[?1049;2$y", "\x1b[?1036;2$y", "",
     "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"rxvt-unicode", "\x1br", "", "", "\x1b", "", "", "", "", "\x1b[?1;2c"},
    {"kitty", "\x1br", "", "", "\x1b", "\x1b[27u", "\x1b[?1049;2$y", "\x1b[?1036;0$y", "\x1b[?0u", "\x1b[?62;c"},
    {"alacritty", "\x1br", "", "", "\x1b", "\x1b[27u", "\x1b[?1049;2$y", "\x1b[?1036;0$y", "\x1b[?0u", "\x1b[?6c"},
    {"VTE", "\x1br", "", "", "\x1b", "", "\x1b[?1049;2$y", "\x1b[?1036;0$y", "", "\x1b[?65;1;9c"},
    {"tmux", "\x1br", "", "", "\x1b", "", "\x1b[?1049;2$y", "", "", "\x1b[?1;2c"},
    {"Linux console", "\x1br", "", "", "\x1b", "", "", "", "", "\x1b[?6c"},
    // GNU screen holds a lone ESC back while a mouse mode is on.
    {"GNU screen", "\x1br", "", "", "\x1b", "", "", "", "", "\x1b[?1;2c"},
};
// A terminal's row of the table by its name.
inline const TerminalForms& TerminalNamed(const std::string& name) {
    for (const TerminalForms& forms : TerminalKeyForms)
        if (name == forms.name) return forms;
    return TerminalKeyForms[0];
}
