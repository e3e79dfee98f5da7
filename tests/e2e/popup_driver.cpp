// Test-only stand-in for the pop-up reader's shell host: a screen of its own
// as the interrupted program, one pop-up over it on every Alt-R, and that
// screen and cursor put back after each; "q" ends it.
#include <cstdint>
#include <string>

#include "drawing.h"
#include "keyboard.h"
#include "mouse.h"
#include "popup_reader.h"
#include "terminal_backend.h"
#include "text_memory.h"

namespace {
constexpr int AltR = -0x13;

// The interrupted program: a numbered row of text in grey on black on every
// line, and its cursor on row 5, column 10.
void DrawProgramScreen() {
    ClearRect(1, 1, 25, 80, 7);
    for (int row = 1; row <= 25; ++row) {
        SetCursor(row, 1);
        PrintAt("Program row " + std::to_string(row), 7);
    }
    SetCursor(5, 10, 1);
}
}  // namespace

int main() {
    InstallTerminalBackend();
    DrawProgramScreen();
    StartPopUpReader();
    static uint8_t saved[ScreenRows * ScreenColumns * 2];
    for (;;) {
        const int key = WaitKeyCode();
        if (key == 'q') break;
        if (key != AltR) continue;
        SaveRegion(1, 1, 25, 80, saved);
        const int row = GetCursorRow(), column = GetCursorColumn();
        RunPopUp();
        RestoreRegion(1, 1, 25, 80, saved);
        // The pop-up leaves the pointer shown (and the copy back shows it);
        // the host's screen has none.
        while (MousePointerShown()) MouseHide();
        SetCursor(row, column, 1);
    }
    RestoreTerminal();
    return 0;
}
