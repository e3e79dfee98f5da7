// The full-screen help text of F1: a double frame titled "HELP" with one
// line on each command, shown until a key or a left click.
#include "help_screen.h"

#include <cstdint>
#include <string>

#include "delay.h"
#include "drawing.h"
#include "keyboard.h"
#include "mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "reader_state.h"

namespace {

// The help lines, one after the other, and the row of each.
const char help_text[] =
    "F1 => Help, this screen.\n"
    "F2 => Prints the text bounded by F3 and F4\n"
    "F3 => Marks the beginning of the text to print.\n"
    "F4 => Marks the end of the text to print.\n"
    "F5 => Goes to the page asked for.\n"
    "Cursor Up and Down => places the cursor on a line to be marked for printing.\n"
    "Cursor left => Shifts the text one space to the left.\n"
    "Cursor right => Shifts the text one space right.\n"
    "Use PgUp and PgDn to flip to the next or the previous page.\n"
    "Home => brings you back to the first page.\n"
    "End => goes to the last page accessed.\n"
    "MOUSE => click left button on the commands on the 1st line ex.:PGDN\n"
    "         clicking the left button on the text places the printing markers.\n"
    "         clicking the right button will start the printing as F2.\n"
    "The number of current page and of the last (24 lines) page is shown.\n"
    "ESC quits the program and returns to the DOS prompt\n";
const uint8_t help_rows[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 23};

// Until a key or the left button alone; neither is used for anything else.
void WaitForKeyOrClick() {
    for (;;) {
        // A short pause that ends as soon as input arrives: no busy spinning.
        Delay(8, DelayCalibration);
        if (!InKey().empty()) return;
        int x = 0, y = 0, buttons = 0;
        MouseState(x, y, buttons);
        if (buttons == 1) return;
    }
}

}  // namespace

void ShowHelp() {
    ClearScreen();
    MouseHide();
    ClearRect(1, 1, 25, 80, TextColour);
    DrawBox(1, 1, 25, 80, 2, BarColour);
    SetCursor(1, 35);
    PrintAt("HELP", BarColour);
    const char* line = help_text;
    for (uint8_t row : help_rows) {
        const char* end = line;
        while (*end != '\n') ++end;
        SetCursor(row, 3);
        PrintAt(std::string(line, end), TextColour);
        line = end + 1;
    }
    MouseShow();
    WaitForKeyOrClick();

    ClearScreen();
    MouseHide();
    DrawCommandBar();
    ShowKnownPage(CurrentPage);
    MouseShow();
}
