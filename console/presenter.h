// Turns text memory into terminal bytes: only the cells that differ from what
// the terminal already shows, CUP and SGR only where needed, CP437 as UTF-8,
// the mouse pointer and the cursor. No I/O: the backend writes the bytes.
#pragma once
#include <string>

// Appends the bytes for one frame and records the result as shown.
void PresentTo(std::string& out);
// The next frame redraws every cell (start, resize, after another program).
void InvalidatePresenter();
// Monochrome display: attributes as normal, bright, reverse and blink only.
void SetPresenterMonochrome(bool monochrome);
// The terminal's size; below 80 x 25 a frame is a short notice instead.
void SetPresenterTerminalSize(int rows, int columns);
