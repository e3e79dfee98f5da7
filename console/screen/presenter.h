// Turns text memory into terminal bytes: only the cells that differ from what
// the terminal already shows, CUP and SGR only where needed, characters as
// UTF-8 (a wide one in two columns) or as 7-bit stand-ins, the mouse pointer
// and the cursor. No I/O: the backend writes the bytes.
#pragma once
#include <string>

// Appends the bytes for one frame and records the result as shown.
void PresentTo(std::string& out);
// The next frame redraws every cell (start, resize, after another program).
void InvalidatePresenter();
// The terminal already shows text memory as it stands (a screen drawn by
// someone else): the next frame writes only the cells changed after this.
// Cursor place, colour and visibility on the terminal count as unknown.
void MarkPresenterShown();
// After MarkPresenterShown: the terminal's cell at a 1-based place shows
// something no PC cell looks like (a program's own colours or attributes),
// so the next frame writes it whatever it holds.
void ForgetShownCell(int row, int column);
// Monochrome display: attributes as normal, bright, reverse and blink only.
void SetPresenterMonochrome(bool monochrome);
// A terminal that announces direct colour: the PC colours as exact RGB
// instead of the 16 ANSI colours.
void SetPresenterDirectColour(bool direct);
// A terminal that takes only 7-bit bytes: box pieces through the DEC
// line-drawing set, other glyphs by an ASCII stand-in.
void SetPresenterSevenBit(bool seven_bit);
// The terminal's size; below 80 x 25 a frame is a notice instead that names
// both sizes and the way out.
void SetPresenterTerminalSize(int rows, int columns);
// True while the terminal is too small and frames are that notice.
bool PresenterShowsNotice();
