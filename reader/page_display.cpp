// The reader's screen: the command bar on row 1, the page display, the 24
// text rows from FirstColumn on, the marker cells and the cursor.
#include "page_display.h"

#include "drawing.h"
#include "mouse.h"
#include "page_index.h"
#include "reader_state.h"
#include "text.h"

namespace {
// The command labels and the TopicMode exit text, columns 11 to 80.
const char CommandLabels[] =
    "PGUP, PGDN, HOME, END, F1=HELP, Left, Right                 ESC TO END";
const char ExitText[] =
    "HELP                                             Press any key to exit";
static_assert(sizeof CommandLabels == 71 && sizeof ExitText == 71, "both fill columns 11 to 80");

constexpr int ShownColumns = 80;
// The furthest shift whose 80 positions still lie inside a row.
constexpr int LastFirstColumn = RowLength - ShownColumns + 1;

// PrintAt of the length bytes at text; one out-of-line copy of the string
// building keeps every caller small.
__attribute__((noinline)) void PrintBytes(const char* text, size_t length, int colour) {
    PrintAt(std::string(text, length), colour);
}

// Recolours one cell in place, keeping its character; the mouse pointer is
// hidden while the cell is read and written.
void MarkCell(int row, int column, int colour) {
    if (row < 2 || row > 25) return;
    MouseHide();
    const char character = static_cast<char>(ReadCell(row, column, 0));
    SetCursor(row, column);
    PrintBytes(&character, 1, colour);
    MouseShow();
}
}  // namespace

void DrawCommandBar() {
    ClearRect(1, 1, 25, 80, TextColour);
    SetCursor(1, 1);
    PrintAt(Blanks(80), BarColour);
    PrintBytes("KIVO", 4, BarColour);
    SetCursor(1, 11);
    PrintBytes(TopicMode ? ExitText : CommandLabels, sizeof CommandLabels - 1, BarColour);
}

void DrawScreen() {
    SetCursor(1, 55);
    if (!TopicMode) {
        PrintAt(Blanks(15), BarColour);
        PrintAt("PAGE:" + NumberText(CurrentPage) + "/" + PageCountText, BarColour);
    }
    int first = FirstColumn;
    if (first < 1) first = 1;
    if (first > LastFirstColumn) first = LastFirstColumn;
    const size_t start = static_cast<size_t>(first - 1);
    for (int row = 1; row <= PageRows; ++row) {
        SetCursor(row + 1, 1);
        const std::string& line = PageLines[row - 1];
        // Rows are RowLength long; a shorter one is shown as blanks.
        if (line.size() >= start + ShownColumns)
            PrintBytes(line.data() + start, ShownColumns, TextColour);
        else
            PrintAt(Blanks(ShownColumns), TextColour);
    }
    if (!TopicMode) {
        if (StartPage == CurrentPage) MarkCell(StartRow, 1, StartMarkColour);
        if (EndPage == CurrentPage) MarkCell(EndRow, 2, EndMarkColour);
    }
    SetCursor(CursorRow, CursorCol, 1);
}
