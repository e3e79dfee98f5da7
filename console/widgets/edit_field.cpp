// EditField: a fixed-length field edited in place at the cursor. Characters
// overwrite, the arrows and Backspace move, Enter or Escape end the edit.
#include "widgets/edit_field.h"

#include "screen/drawing.h"
#include "input/key_codes.h"
#include "input/keyboard.h"

namespace {
// Puts the cursor on the edit position and writes the whole field.
void ShowField(const std::string& field, int row, int first_column, int position, int colour) {
    SetCursor(row, first_column + position);
    WriteAt(field, row, first_column, colour);
}
}  // namespace

int EditField(std::string& field, int colour) {
    if (field.empty()) return 0;
    const int row = GetCursorRow();
    const int first_column = GetCursorColumn();
    const int last = static_cast<int>(field.size()) - 1;
    int position = 0;
    SetCursorState(GetCursorState() & ~0xE000u);  // start line bits 5-7 clear: cursor shown
    ShowField(field, row, first_column, position, colour);
    for (;;) {
        int key = WaitKeyCode();
        if (key == KeyEnter || key == KeyEscape) return key;
        if (key == KeyLeft || key == KeyBackspace) {  // move only
            if (position == 0) continue;
            --position;
        } else if (key == KeyRight) {
            if (position < last) ++position;
        } else if (key > 0) {
            field[static_cast<size_t>(position)] = static_cast<char>(key);
            if (position < last) ++position;
        } else {
            continue;  // other keys without a character
        }
        ShowField(field, row, first_column, position, colour);
    }
}
