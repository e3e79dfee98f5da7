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

constexpr int ShownColumns = 80;
constexpr int LastFirstColumn = RowLength - ShownColumns + 1;  // 177: beyond any bound kept

// Recolours one cell in place, keeping its character; the mouse pointer is
// hidden while the cell is read and written.
void MarkCell(int row, int column, int colour) {
    if (row < 2 || row > 25) return;
    MouseHide();
    const int character = ReadCell(row, column, 0);
    SetCursor(row, column);
    PrintAt(Chr(character), colour);
    MouseShow();
}
}  // namespace

void DrawCommandBar() {
    ClearRect(1, 1, 25, 80, TextColour);
    SetCursor(1, 1);
    PrintAt(Blanks(80), BarColour);
    PrintAt("KIVO", BarColour);
    SetCursor(1, 11);
    PrintAt(TopicMode ? ExitText : CommandLabels, BarColour);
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
    for (int row = 1; row <= PageRows; ++row) {
        SetCursor(row + 1, 1);
        const std::string& line = PageLines[row - 1];
        std::string shown(ShownColumns, ' ');
        for (int i = 0; i < ShownColumns; ++i) {
            const size_t at = static_cast<size_t>(first - 1 + i);
            if (at < line.size()) shown[static_cast<size_t>(i)] = line[at];
        }
        PrintAt(shown, TextColour);
    }
    if (!TopicMode) {
        if (StartPage == CurrentPage) MarkCell(StartRow, 1, StartMarkColour);
        if (EndPage == CurrentPage) MarkCell(EndRow, 2, EndMarkColour);
    }
    SetCursor(CursorRow, CursorCol, 1);
}
