// Standard output and line input. On the screen, output goes through a
// teletype on text memory (it moves the cursor, wraps and scrolls); when
// standard output is redirected, the bytes go out unchanged.
#include "widgets/standard_output.h"

#include "backend.h"
#include "cp437.h"
#include "input/input.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "screen/text_memory.h"

namespace {
// Scrolls rows 2 to 25 up by one; row 1 (the program's title bar) stays.
void ScrollUp() {
    for (int row = 2; row < ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            CellAt(row, column) = CellAt(row + 1, column);
    for (int column = 1; column <= ScreenColumns; ++column) CellAt(ScreenRows, column) = Cell{' ', 7};
}

void NextRow(CursorShape& cursor) {
    if (cursor.row >= ScreenRows)
        ScrollUp();
    else
        ++cursor.row;
}

// One character at the cursor, keeping the cell's attribute.
void PutCharacter(CursorShape& cursor, char character) {
    CellAt(cursor.row, cursor.column).character = Cp437ToUnicode(static_cast<uint8_t>(character));
    if (++cursor.column > ScreenColumns) {
        cursor.column = 1;
        NextRow(cursor);
    }
}

void Teletype(char character) {
    CursorShape& cursor = Cursor();
    if (cursor.row < 1) cursor.row = 1;
    if (cursor.row > ScreenRows) cursor.row = ScreenRows;
    if (cursor.column < 1) cursor.column = 1;
    if (cursor.column > ScreenColumns) cursor.column = ScreenColumns;
    switch (character) {
        case '\r': cursor.column = 1; break;
        case '\n': NextRow(cursor); break;
        case '\b':
            if (cursor.column > 1) --cursor.column;
            break;
        case '\a': break;
        case '\t':  // blanks up to the next tab stop (every 8 columns)
            do PutCharacter(cursor, ' ');
            while ((cursor.column - 1) % 8 != 0);
            break;
        default: PutCharacter(cursor, character);
    }
}
}  // namespace

void WriteText(const std::string& text) {
    if (!Backend().OutputIsScreen()) {
        Backend().WriteStandardOutput(text);
        return;
    }
    for (char character : text) Teletype(character);
}

void WriteLine(const std::string& text) { WriteText(text + "\r\n"); }

std::string ReadInputLine(bool* left) {
    // Typing shows on the screen; with standard output redirected, where
    // the questions go (the terminal the keys come from, if any).
    bool echo = Backend().OutputIsScreen();
    std::string line;
    auto show = [&](char character) {
        if (echo) {
            Teletype(character);
            return;
        }
        std::string glyph;
        AppendCp437AsUtf8(glyph, static_cast<uint8_t>(character));
        Backend().WriteQuestion(character == '\b' ? std::string("\b") : glyph);
    };
    // Takes the last typed character back off the line and the screen.
    auto rub_out = [&] {
        line.pop_back();
        for (char character : {'\b', ' ', '\b'}) show(character);
    };
    for (;;) {
        int key = WaitKeyCode();
        if (key == KeyEnter || key == 0) break;
        if (key == KeyEscape) {
            if (InputEnded() && !KeyWaiting()) break;  // the end of input ends the line
            if (left != nullptr && line.empty()) {
                *left = true;
                break;
            }
            // Escape throws the typed line away; the line is read on.
            while (!line.empty()) rub_out();
            continue;
        }
        if (key == KeyBackspace || key == KeyRubOut) {
            if (!line.empty()) rub_out();
            continue;
        }
        if (key < 32 || key > 255 || line.size() >= 254) continue;
        line += static_cast<char>(key);
        show(static_cast<char>(key));
    }
    return line;
}
