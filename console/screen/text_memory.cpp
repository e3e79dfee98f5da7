// The emulated text memory and the video state around it: the 80 x 25 cell
// grid, the cursor, the screen colour, the detected display kind and the
// geometry of the current text mode.
#include "screen/text_memory.h"

#include <new>

namespace {
// The grid lives in zeroed storage and is filled with blanks at start, so the
// blank screen takes no bytes in the program file.
alignas(Cell) unsigned char grid_storage[sizeof(Cell) * ScreenRows * ScreenColumns];
Cell* const grid = reinterpret_cast<Cell*>(grid_storage);
CursorShape cursor;
uint8_t screen_colour = 7;
int monitor_kind = 0;
VideoGeometry video;
}  // namespace

Cell& CellAt(int row, int column) { return grid[(row - 1) * ScreenColumns + (column - 1)]; }

const Cell* TextMemory() { return grid; }

CursorShape& Cursor() { return cursor; }

bool CursorVisible() { return (cursor.start_line & 0x20) == 0; }

uint8_t& ScreenColourByte() { return screen_colour; }

int& DetectedMonitorKind() { return monitor_kind; }

VideoGeometry& Video() { return video; }

namespace {
void BlankGrid() {
    for (int i = 0; i < ScreenRows * ScreenColumns; ++i) new (&grid[i]) Cell{};
}
}  // namespace

void ResetTextMemory() {
    BlankGrid();
    cursor = CursorShape{};
    screen_colour = 7;
    monitor_kind = 0;
    video = VideoGeometry{};
}

namespace {
// A blank screen from the program's start; the cursor, the colour and the
// geometry start as their definitions above give them.
struct StartState {
    StartState() { BlankGrid(); }
} start_state;
}  // namespace
