// The emulated text memory: an 80 x 25 grid of (character, attribute) cells
// with the cursor, the screen colour and the video state. A cell holds any
// Unicode scalar value; a PC byte is written as its glyph's value. Drawing
// changes this memory only; the presenter shows it on the terminal.
#pragma once
#include <cstdint>

#include "char_width.h"

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

struct Cell {
    char32_t character = ' ';
    uint8_t attribute = 7;
    uint16_t mark = 0;  // a combining mark joined to the character, or 0
};
// A wide character's second cell holds WideCharacterRight (char_width.h).

// Cell at 1-based (row, column); callers keep inside 1..25, 1..80.
Cell& CellAt(int row, int column);
const Cell* TextMemory();  // row-major, ScreenRows * ScreenColumns cells

// Cursor of the (only) display page. Start line bit 5 set = hidden.
struct CursorShape {
    int row = 1, column = 1;
    int start_line = 6, end_line = 7;
};
CursorShape& Cursor();
bool CursorVisible();

// The attribute ClearScreen blanks the screen in; starts at 7.
uint8_t& ScreenColourByte();
// MonitorKind once detected (0 before the first GetMonitorKind).
int& DetectedMonitorKind();

// Video state that SetTextMode leaves behind; mode -1 until a mode is set
// (GetVideoState then reports the mode of the detected display).
struct VideoGeometry {
    int mode = -1;
    int rows = ScreenRows, columns = ScreenColumns;
};
VideoGeometry& Video();

// Resets memory, cursor, screen colour and detected monitor kind, for tests.
void ResetTextMemory();
