// Key reads over the key queue: InKey and ReadKeyCode take what waits and
// never wait; WaitKeyCode shows the screen and waits for a key.
#include "input/keyboard.h"

#include "backend.h"
#include "input/delay.h"
#include "input/input.h"
#include "input/mouse.h"

std::string InKey() {
    PumpInput(0);
    int key = TakeKey();
    if (key == 0) return std::string();
    if (key > 0) return std::string(1, static_cast<char>(key & 0xFF));
    std::string text(2, '\0');
    text[1] = static_cast<char>(-key & 0xFF);
    return text;
}

int ReadKeyCode() {
    PumpInput(0);
    return TakeKey();
}

// While it waits, the screen is shown again when the pointer moves or the
// terminal was resized.
int WaitKeyCode() {
    Backend().Present();
    unsigned arrivals = InputArrivals();
    int row = 0, column = 0;
    MousePointerCell(row, column);
    while (!KeyWaiting()) {
        PumpInput(-1);
        if (KeyWaiting()) break;
        int new_row = 0, new_column = 0;
        MousePointerCell(new_row, new_column);
        bool moved = (new_row != row || new_column != column) && MousePointerShown();
        if (moved || InputArrivals() != arrivals) Backend().Present();
        arrivals = InputArrivals();
        row = new_row;
        column = new_column;
    }
    return TakeKey();
}

void WaitKeyOrClick() {
    for (;;) {
        AwaitInput();
        if (ReadKeyCode() != 0) return;
        int x = 0, y = 0, buttons = 0;
        MouseState(x, y, buttons);
        if (buttons == 1 && !MouseRepeated()) return;  // a new press, not one held on
    }
}
