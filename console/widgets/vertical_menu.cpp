// VerticalMenu: a window of visible_rows items over a list, one highlighted;
// the cursor and paging keys move the highlight, any other key ends the menu.
#include "widgets/vertical_menu.h"

#include "cp437.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "screen/text_memory.h"

namespace {
// Writes text straight into text memory from (row, column), running on into
// the next row past column 80 and stopping at the end of the screen.
void WriteMemory(const std::string& text, int row, int column, int colour) {
    int index = (row - 1) * ScreenColumns + (column - 1);
    for (char ch : text) {
        if (index >= ScreenRows * ScreenColumns) return;
        if (index >= 0) {
            Cell& cell = CellAt(index / ScreenColumns + 1, index % ScreenColumns + 1);
            cell.character = Cp437ToUnicode(static_cast<uint8_t>(ch));
            cell.attribute = static_cast<uint8_t>(colour);
        }
        ++index;
    }
}
}  // namespace

void VerticalMenu(const std::string* items, int visible_rows, int& count_in_key_out, int& choice,
                  int normal_colour, int highlight_colour, int top, int left) {
    const int count = count_in_key_out;
    if (count < 1 || items == nullptr) {  // nothing to choose from: as if Escape
        count_in_key_out = KeyEscape;
        choice = 0;
        return;
    }
    if (choice < 1) choice = 1;
    if (choice > count) choice = count;
    const int height = visible_rows < 1 ? 1 : visible_rows < count ? visible_rows : count;
    int last = choice + height - 1 < count ? choice + height - 1 : count;
    int first = last - height + 1;
    bool draw = true;
    for (;;) {
        if (draw)
            for (int item = first; item <= last; ++item)
                WriteMemory(items[item - 1], top + (item - first), left,
                            item == choice ? highlight_colour : normal_colour);
        draw = true;
        int key = WaitKeyCode();
        int step;
        switch (key) {
        case KeyDown:
            if (choice == count) {
                draw = false;
                break;
            }
            if (++choice > last) ++first, ++last;
            break;
        case KeyUp:
            if (choice == 1) {
                draw = false;
                break;
            }
            if (--choice < first) --first, --last;
            break;
        case KeyHome:
            choice = first = 1;
            last = height;
            break;
        case KeyEnd:
            choice = last = count;
            first = count - height + 1;
            break;
        case KeyPageUp:
            step = last - first + 1 < first - 1 ? last - first + 1 : first - 1;
            choice -= step, first -= step, last -= step;
            break;
        case KeyPageDown:
            step = last - first + 1 < count - last ? last - first + 1 : count - last;
            choice += step, first += step, last += step;
            break;
        default:  // any other key ends the menu
            count_in_key_out = key;
            return;
        }
    }
}
