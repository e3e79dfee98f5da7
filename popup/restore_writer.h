// The bytes that take the terminal into the pop-up's modes and that put the
// child's screen and modes back from the model afterwards. No I/O.
#pragma once
#include <string>

// The modes the pop-up draws in: default pen, ASCII character set, no insert,
// origin or margins, no wrap, cursor hidden, the pop-up's mouse reports (when
// mouse is true), no paste or focus reports, plain cursor keys and keyboard.
void AppendPopUpModes(std::string& out, bool mouse);
// Every cell of the model with its character and attributes, drawn in the
// pop-up's modes; the cursor is left anywhere.
void AppendModelScreen(std::string& out);
// The child's scroll region and origin mode. Before the terminal's own
// restore of the cursor (leaving the alternate screen), so that the
// terminal keeps the cursor exactly where it was.
void AppendChildMargins(std::string& out);
// The child's modes, pen, character sets and cursor. move_cursor: margins,
// origin and the cursor position are set too (after a repaint); otherwise
// the terminal has already put the cursor back.
void AppendChildModes(std::string& out, bool move_cursor);
