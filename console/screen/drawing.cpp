// Drawing and cursor operations on the emulated text memory: text, blanks
// and box frames at a position and colour, the cursor, the display kind, the
// text geometry and the saving and restoring of screen areas.
#include "screen/drawing.h"

#include "backend.h"
#include "cp437.h"
#include "input/mouse.h"
#include "screen/text_memory.h"

namespace {
constexpr int KeepAttribute = 255;  // colour low byte that leaves attributes alone

bool OnScreen(int row, int column) {
    return row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns;
}

// Writes one cell; cells off the screen are dropped, so no caller can write
// outside text memory.
void PutCell(int row, int column, char32_t character, int colour, bool keep_allowed) {
    if (!OnScreen(row, column)) return;
    Cell& cell = CellAt(row, column);
    cell.character = character;
    int attribute = colour & 0xFF;
    if (!keep_allowed || attribute != KeepAttribute) cell.attribute = static_cast<uint8_t>(attribute);
}

// Puts text into consecutive cells from (row, column), continuing in column 1
// of the next row after column 80.
void PutText(std::string_view text, int row, int column, int colour, bool keep_allowed) {
    for (char ch : text) {
        if (row > ScreenRows) return;
        PutCell(row, column, Cp437ToUnicode(static_cast<uint8_t>(ch)), colour, keep_allowed);
        if (++column > ScreenColumns) {
            column = 1;
            ++row;
        }
    }
}

// The six pieces of a frame: horizontal, vertical, top left, top right,
// bottom left, bottom right.
constexpr uint8_t BoxPieces[4][6] = {
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // single lines
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // double lines
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},  // double horizontal, single vertical
    {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},  // single horizontal, double vertical
};

bool IsMonochromeKind(int kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 6; }

// Regen length of a page: the screen's bytes rounded up to 2 KiB.
int PageBytes(int rows, int columns) { return (rows * columns * 2 + 2047) / 2048 * 2048; }

// Mode to set for the requested geometry from the current BIOS mode, or -1.
// Each row: two current modes, then the modes for 80x25, 40x25, 80x43,
// 40x43, 80x50 and 40x50.
int ModeFor(int current_mode, int columns, int rows) {
    static const int8_t table[8][8] = {
        {1, 3, 3, 1, 3, 1, 3, 1},         {4, 6, 6, 4, 3, 1, 3, 1},
        {7, 7, 7, -1, 7, -1, 7, -1},      {13, 14, 14, 13, 3, 1, 3, 1},
        {15, 15, 15, -1, 15, -1, 7, -1},  {16, 16, 16, 13, 16, 1, 3, 1},
        {17, 18, 3, 1, 3, 1, 3, 1},       {19, 19, 3, 19, 3, 1, 3, 1},
    };
    int entry = 2 + (rows == 25 ? 0 : rows == 43 ? 2 : 4) + (columns == 80 ? 0 : 1);
    for (const int8_t* row : table)
        if (current_mode == row[0] || current_mode == row[1]) return row[entry];
    return -1;
}

// After a region copy the pointer shows whatever the hide count was before,
// so a screen put back always carries a visible pointer.
void ShowPointerAfterCopy() {
    MouseShow();
    for (int guard = 0; guard < 32768 && MousePresent && !MousePointerShown(); ++guard) MouseShow();
}

void BlankGrid(uint8_t attribute) {
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) CellAt(row, column) = Cell{' ', attribute};
}
}  // namespace

void PrintAt(std::string_view text, int colour, int /*page*/) {
    const CursorShape& cursor = Cursor();
    PutText(text, cursor.row, cursor.column, colour, true);
}

void WriteAt(std::string_view text, int row, int column, int colour) { PutText(text, row, column, colour, false); }

void ClearRect(int top, int left, int bottom, int right, int colour, int /*page*/) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) PutCell(row, column, ' ', colour, true);
}

void DrawBox(int top, int left, int bottom, int right, int style, int colour, int /*page*/) {
    uint8_t pieces[6];
    for (int i = 0; i < 6; ++i)
        pieces[i] = style >= 1 && style <= 4 ? BoxPieces[style - 1][i] : static_cast<uint8_t>(style & 0xFF);
    for (int row = top; row <= bottom; ++row) {
        // Corners on the top and bottom rows, verticals between them.
        bool edge = row == top || row == bottom;
        int corner = row == top ? 2 : 4;
        PutCell(row, left, Cp437ToUnicode(edge ? pieces[corner] : pieces[1]), colour, true);
        if (edge)
            for (int column = left + 1; column < right; ++column)
                PutCell(row, column, Cp437ToUnicode(pieces[0]), colour, true);
        PutCell(row, right, Cp437ToUnicode(edge ? pieces[corner + 1] : pieces[1]), colour, true);
    }
}

void ClearScreen() {
    BlankGrid(ScreenColourByte());
    Cursor().row = 1;
    Cursor().column = 1;
}

int GetScreenColour() { return ScreenColourByte(); }

void SetScreenColour(int colour) { ScreenColourByte() = static_cast<uint8_t>(colour & 0xFF); }

void SetCursor(int row, int column, int visible, int start, int end) {
    CursorShape& cursor = Cursor();
    if (visible != Keep) {
        if (visible == 1)
            cursor.start_line &= ~0x20;
        else
            cursor.start_line |= 0x20;
    }
    if (start != Keep) cursor.start_line = (start & 0xDF) | (cursor.start_line & 0x20);
    if (end != Keep) cursor.end_line = end & 0xFF;
    if (row != Keep) cursor.row = row;
    if (column != Keep) cursor.column = column;
}

uint32_t GetCursorState() {
    const CursorShape& cursor = Cursor();
    uint32_t position = static_cast<uint32_t>(((cursor.row - 1) & 0xFF) << 8 | ((cursor.column - 1) & 0xFF));
    uint32_t shape = static_cast<uint32_t>((cursor.start_line & 0xFF) << 8 | (cursor.end_line & 0xFF));
    return position << 16 | shape;
}

void SetCursorState(uint32_t state) {
    CursorShape& cursor = Cursor();
    cursor.row = static_cast<int>(state >> 24 & 0xFF) + 1;
    cursor.column = static_cast<int>(state >> 16 & 0xFF) + 1;
    cursor.start_line = static_cast<int>(state >> 8 & 0xFF);
    cursor.end_line = static_cast<int>(state & 0xFF);
}

int GetCursorRow() { return Cursor().row; }

int GetCursorColumn() { return Cursor().column; }

void WriteCells(int row, int column, const char32_t* characters, int count, int colour) {
    for (int i = 0; i < count; ++i) PutCell(row, column + i, characters[i], colour, false);
}

void RecolourCell(int row, int column, int colour) {
    if (OnScreen(row, column)) CellAt(row, column).attribute = static_cast<uint8_t>(colour);
}

// A cell off the screen reads as 0; a character that code page 437 lacks
// (a wide character's second cell too) as '?'.
int ReadCell(int row, int column, int want_attribute) {
    if (!OnScreen(row, column)) return 0;
    const Cell& cell = CellAt(row, column);
    if (want_attribute != 0) return cell.attribute;
    const int code = UnicodeToCp437(cell.character);
    return code < 0 ? '?' : code;
}

bool SetTextMode(int columns, int rows) {
    int mode, page, page_bytes, current_rows, current_columns;
    GetVideoState(mode, page, page_bytes, current_rows, current_columns);
    if (columns == -1) columns = current_columns;
    if (rows == -1) rows = 25;
    if ((columns != 80 && columns != 40) || (rows != 25 && rows != 43 && rows != 50)) return false;
    int new_mode = ModeFor(mode, columns, rows);
    if (new_mode < 0) return false;
    // 43 rows need an EGA with a colour display or a VGA, 50 rows a VGA.
    int kind = GetMonitorKind();
    bool vga = kind == 6 || kind == 7 || kind == 11;
    bool colour_ega = kind == 5 || kind == 10;
    if (rows == 43 && !vga && !colour_ega) return false;
    if (rows == 50 && !vga) return false;
    Video() = VideoGeometry{new_mode, rows, columns};
    BlankGrid(7);
    Cursor().row = 1;
    Cursor().column = 1;
    return true;
}

void GetVideoState(int& mode, int& page, int& page_bytes, int& rows, int& columns) {
    const VideoGeometry& video = Video();
    mode = video.mode >= 0 ? video.mode : IsMonochromeKind(GetMonitorKind()) ? 7 : 3;
    page = 0;
    rows = video.rows;
    columns = video.columns;
    page_bytes = PageBytes(rows, columns);
}

int GetMonitorKind() {
    int& kind = DetectedMonitorKind();
    if (kind == 0) kind = Backend().DetectMonitorKind();
    return kind;
}

void SaveRegion(int top, int left, int bottom, int right, Cell* buffer) {
    MouseHide();
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            *buffer++ = OnScreen(row, column) ? CellAt(row, column) : Cell{};
    ShowPointerAfterCopy();
}

void RestoreRegion(int top, int left, int bottom, int right, const Cell* buffer) {
    MouseHide();
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column, ++buffer)
            if (OnScreen(row, column)) CellAt(row, column) = *buffer;
    ShowPointerAfterCopy();
}
