// Finding text: the prompt, and the search through the rows of the text as
// the page index cuts them, forward to the end of the text (learning the
// page starts on the way) or back to its start. Case is ignored: every
// character is compared in its folded form. A search that runs for more than
// half a second shows the page it has reached and ends on Escape.
#include "find_text.h"

#include <cstdint>
#include <string_view>

#include "backend.h"
#include "case_folding.h"
#include "cp437.h"
#include "files/text_reading.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "screen/drawing.h"
#include "text.h"
#include "utf8.h"
#include "utf8_rows.h"
#include "widgets/edit_field.h"


namespace {

// The folded glyph of every byte, made by the first prompt.
char32_t folded_glyph[256];

// The folded character at the start of row[at, ...), and its length in
// bytes: a PC text's byte as its glyph; a UTF-8 text's character, or each
// byte of an ill-formed one as a character that nothing typed matches.
char32_t FoldedAt(std::string_view row, size_t at, size_t& length) {
    const uint8_t byte = static_cast<uint8_t>(row[at]);
    length = 1;
    if (!Utf8Text || byte < 0x80) return folded_glyph[byte];
    char32_t point = 0;
    const size_t got = DecodeUtf8(reinterpret_cast<const uint8_t*>(row.data()) + at, row.size() - at, point);
    if (point != NotUtf8) length = got;
    return FoldCase(point);
}

// The columns of row[0, bytes): a byte each in a PC text, as laid out in a
// UTF-8 text (tabs, wide characters).
int ColumnsOf(std::string_view row, size_t bytes) {
    int used = static_cast<int>(bytes);
    if (Utf8Text) LayOutUtf8Row(row.data(), bytes, nullptr, RowColumns, used);
    return used;
}

// Whether the text looked for occurs in the row; column and columns: the
// first column and the columns of its first occurrence, or with `last` of
// its last one.
bool FindInRow(std::string_view row, bool last, int& column, int& columns) {
    bool found = false;
    for (size_t at = 0, length = 0; at < row.size(); at += length) {
        if (FoldedAt(row, at, length) != FindWhat[0]) continue;
        size_t next = at + length, step = 0;
        int matched = 1;
        while (matched < FindLength && next < row.size() && FoldedAt(row, next, step) == FindWhat[matched]) {
            next += step;
            ++matched;
        }
        if (matched < FindLength) continue;
        found = true;
        column = ColumnsOf(row, at) + 1;
        columns = ColumnsOf(row, next) - column + 1;
        if (!last) break;
    }
    return found;
}

// The watch over a long search: from half a second on, every tenth of a
// second the page display shows the page reached and the keys typed are
// read; Escape ends the search, other keys are dropped.
int64_t next_look = 0;

bool EscapePressed(int page) {
    const int64_t now = Backend().NowMs();
    if (now < next_look) return false;
    next_look = now + 100;
    DrawPageDisplay(page);
    Backend().Present();
    for (int key = ReadKeyCode(); key != 0; key = ReadKeyCode())
        if (key == KeyEscape) return true;
    return false;
}

enum Outcome { Found, NotFound, Stopped };

// The occurrence a scan found: page (0 for none), row (0-based), its
// first column and its columns.
int found_page, found_row, found_column, found_columns;

// Reads `count` rows of the text from row `row` (0-based) of `page` on,
// up to the first occurrence of the text looked for (with `last`, the
// last one among them). Every page passed beyond the furthest page reached
// is recorded, as AdvancePage records it.
Outcome Scan(int page, int row, unsigned count, bool last) {
    found_page = 0;
    SeekFile(DocumentHandle, PageStart(page));
    for (int skipped = 0; skipped < row; ++skipped) ReadRow();
    for (; count > 0 && AtEndOfFile(DocumentHandle) == 0; --count) {
        if (row == PageRows) {
            row = 0;
            const int64_t start = FilePos(DocumentHandle);
            if (++page > LastPage) {
                PageStarts.push_back(start);
                LastPage = page;
            }
            if (EscapePressed(page)) return Stopped;
        }
        int column = 0, columns = 0;
        if (FindInRow(ReadRow(), last, column, columns)) {
            found_page = page;
            found_row = row;
            found_column = column;
            found_columns = columns;
            if (!last) break;
        }
        ++row;
    }
    return found_page != 0 ? Found : NotFound;
}

// The occurrence found: its page shown, the cursor on its row and on the
// text, the sideways shift such that all of the text shows.
void ShowFound() {
    ShowKnownPage(found_page);
    FoundPage = found_page;
    FoundRow = CursorRow = found_row + 2;
    FoundColumn = found_column;
    FoundLength = found_columns;
    const int end = found_column + FoundLength - 1;
    if (found_column < FirstColumn) FirstColumn = found_column;
    if (end > FirstColumn + 79) FirstColumn = end - 79;
    if (FirstColumn > LastFirstColumn(*Settings)) FirstColumn = LastFirstColumn(*Settings);
    // The pop-up never shows a row's last column: the cursor stays inside.
    CursorCol = found_column - FirstColumn + 1;
    if (CursorCol < 1) CursorCol = 1;
    if (CursorCol > 80) CursorCol = 80;
}

// Forward from the row after the cursor's to the end of the text, or back
// from the row before it to the start, a known page at a time.
Outcome Search(bool backward) {
    if (!backward) return Scan(CurrentPage, CursorRow - 1, ~0u, false);
    int page = CurrentPage;
    unsigned rows = static_cast<unsigned>(CursorRow - 2);  // the rows above the cursor's
    for (;;) {
        const Outcome outcome = Scan(page, 0, rows, true);
        if (outcome != NotFound || page == 1) return outcome;
        if (EscapePressed(--page)) return Stopped;
        rows = PageRows;
    }
}

// The prompt's box, its text at column 12 of row 11.
void DrawFindBox(const char* text) {
    ClearRect(10, 9, 12, 72, BarColour);
    DrawBox(10, 9, 12, 72, 2, BarColour);
    SetCursor(11, 12);
    PrintAt(text, BarColour);
}

}  // namespace

void AskAndFind() {
    DrawFindBox("Find what text ? ");
    SetCursor(11, 29);
    std::string field = Blanks(FindLimit);
    const int key = EditField(field, BarColour);
    // Clicks made while the field was edited are not seen later; a button
    // still held is.
    int x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    if (key == KeyEscape) return;
    for (int code = 0; code < 256; ++code) folded_glyph[code] = FoldCase(Cp437ToUnicode(static_cast<uint8_t>(code)));
    int length = FindLimit;
    while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
    // An empty answer keeps the text asked last.
    if (length > 0) FindLength = length;
    for (int i = 0; i < length; ++i) FindWhat[i] = folded_glyph[static_cast<uint8_t>(field[i])];
    FindAgain(false);
}

void FindAgain(bool backward) {
    if (FindLength == 0) return;  // nothing asked yet
    next_look = Backend().NowMs() + 500;
    const Outcome outcome = Search(backward);
    if (outcome == Found) {
        ShowFound();
        return;
    }
    // The page as it was, and the file position after it for AdvancePage.
    ShowKnownPage(CurrentPage);
    if (outcome == Stopped) return;
    DrawFindBox("Not found");
    MouseShow();
    WaitKeyOrClick();
}
