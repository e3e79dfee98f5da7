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
// button let go (column 20, row 6), in each encoding of mouse reports.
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
};
