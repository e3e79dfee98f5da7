// The reader's screen: the command bar on row 1, the page display, the 24
// text rows from FirstColumn on, the marker cells and the cursor.
#include "page_display.h"

#include "screen/drawing.h"
#include "screen/text_memory.h"
#include "input/mouse.h"
#include "page_index.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "text.h"
#include "utf8_rows.h"

namespace {
// A document's command bar in TopicMode: the exit text from column 11.
const char TopicBar[] =
    "KIVO      HELP                                             Press any key to exit";
static_assert(sizeof TopicBar == 81, "the bar fills columns 1 to 80");

constexpr int ShownColumns = 80;

// PrintAt of the length bytes at text.
__attribute__((noinline)) void PrintBytes(const char* text, size_t length, int colour) { PrintAt(std::string_view(text, length), colour); }

// Recolours one cell in place, keeping its character; the mouse pointer is
// hidden while the cell is written.
void MarkCell(int row, int column, int colour) {
    if (row < 2 || row > 25) return;
    MouseHide();
    RecolourCell(row, column, colour);
    MouseShow();
}

// A row of a UTF-8 text on screen row `row`, its columns from `start` on:
// a wide character cut by either edge of the window shows as a blank.
void ShowUtf8Row(int row, const std::string& line, size_t start) {
    static RowColumn columns[RowLength + 1];
    int used = 0;
    LayOutUtf8Row(line.data(), line.size(), columns, RowColumns, used);
    for (int column = used; column <= RowLength; ++column) columns[column] = RowColumn{' ', 0};
    for (int column = 1; column <= ShownColumns; ++column) {
        RowColumn shown = columns[start + static_cast<size_t>(column) - 1];
        if ((column == 1 && shown.character == WideCharacterRight) ||
            (column == ShownColumns && columns[start + ShownColumns].character == WideCharacterRight))
            shown = RowColumn{' ', 0};
        CellAt(row, column) = Cell{shown.character, static_cast<uint8_t>(TextColour), shown.mark};
    }
}
}  // namespace

void DrawCommandBar() {
    // The bar's text fills all 80 columns of row 1; the rows below are the
    // page's, which DrawScreen draws whole before any frame shows them.
    SetCursor(1, 1);
    PrintBytes(TopicMode ? TopicBar : Settings->bar_text, ShownColumns, BarColour);
}

void DrawPageDisplay(int page) {
    const ReadingSettings& settings = *Settings;
    if (TopicMode) return;
    SetCursor(1, settings.page_display_column);
    // Filled by appending, as the reader's other texts are: the document's
    // stub then carries one way of filling a string, not two.
    std::string display;
    display += settings.page_label;
    display += NumberText(page);
    if (settings.page_count_shown) {
        display += '/';
        display += PageCountText;
    }
    // Blanks after it to the display's width; a longer one is shown whole.
    if (display.size() < settings.page_display_width) display.resize(settings.page_display_width, ' ');
    PrintAt(display, BarColour);
}

void DrawScreen() {
    const ReadingSettings& settings = *Settings;
    DrawPageDisplay(CurrentPage);
    int first = FirstColumn;
    if (first < 1) first = 1;
    if (first > LastFirstColumn(settings)) first = LastFirstColumn(settings);
    const size_t start = static_cast<size_t>(first - 1);
    for (int row = 1; row <= PageRows; ++row) {
        SetCursor(row + 1, 1);
        const std::string& line = PageLines[row - 1];
        // Rows are row_length long; a shorter one is shown as blanks.
        if (Utf8Text)
            ShowUtf8Row(row + 1, line, start);
        else if (line.size() >= start + ShownColumns)
            PrintBytes(line.data() + start, ShownColumns, TextColour);
        else
            ClearRect(row + 1, 1, row + 1, ShownColumns, TextColour);
    }
    // The text found last, in the bar's colour (reverse video in monochrome).
    if (FoundPage == CurrentPage && !TopicMode)
        for (int column = FoundColumn; column < FoundColumn + FoundLength; ++column)
            if (column >= first && column < first + ShownColumns)
                CellAt(FoundRow, column - first + 1).attribute = static_cast<uint8_t>(BarColour);
    if (!TopicMode) {
        if (StartPage == CurrentPage) MarkCell(StartRow, 1, StartMarkColour);
        if (EndPage == CurrentPage) MarkCell(EndRow, 2, EndMarkColour);
    }
    SetCursor(CursorRow, CursorCol, 1);
}
