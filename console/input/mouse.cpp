// The mouse driver stood in for: the pointer position in pixels of a 640 x 200
// screen, held buttons and presses not yet polled, the visibility counter and
// the text pointer masks. Positions and buttons come from decoded reports;
// a held button repeats as a held key does, after a typematic delay.
#include "input/mouse.h"

#include "backend.h"

bool MousePresent = false;

namespace {
constexpr int ScreenWidth = 640, ScreenHeight = 200;
constexpr int CentreX = 320, CentreY = 96;

bool available = true;     // what the terminal backend said it can report
int visibility = -1;       // the driver's counter: shown at 0
int pointer_x = CentreX, pointer_y = CentreY;
int held = 0;              // buttons down after the last report
int pressed_unpolled = 0;  // presses since the last MouseState
int64_t repeat_at = 0;     // when a held button is next reported again
bool repeated = false;     // the last MouseState reported a held button again
// The driver's default text pointer: character kept, attribute inverted.
uint16_t screen_mask = 0x77FF;
uint16_t cursor_mask = 0x7700;

// A held button is reported again after this long, then at this interval
// (about eight times a second), like a held key.
constexpr int RepeatDelayMs = 400, RepeatIntervalMs = 125;

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }
}  // namespace

void MouseReset(int& present) {
    present = available ? -1 : 0;
    MousePresent = present != 0;
    visibility = -1;
    pointer_x = CentreX;
    pointer_y = CentreY;
    pressed_unpolled = 0;
}

void MouseShow() {
    if (MousePresent && visibility < 0) ++visibility;
}

void MouseHide() {
    if (MousePresent) --visibility;
}

void MouseState(int& x, int& y, int& buttons) {
    if (!MousePresent) {
        x = y = buttons = 0;
        return;
    }
    x = pointer_x;
    y = pointer_y;
    const int64_t now = Backend().NowMs();
    repeated = false;
    buttons = 0;
    if (pressed_unpolled != 0) {
        buttons = (held | pressed_unpolled) & 7;
        repeat_at = now + RepeatDelayMs;
    } else if (held != 0 && now >= repeat_at) {
        buttons = held;
        repeated = true;
        repeat_at = now + RepeatIntervalMs;
    }
    pressed_unpolled = 0;
}

bool MouseRepeated() { return repeated; }

bool MouseButtonHeld() { return MousePresent && (held | pressed_unpolled) != 0; }

void MouseSetPos(int x, int y) {
    if (!MousePresent) return;
    pointer_x = Clamp(x, 0, ScreenWidth - 1);
    pointer_y = Clamp(y, 0, ScreenHeight - 1);
}

// Builds the masks from the two values: -1 keeps that part of the attribute,
// -2 inverts it, any other value sets it.
void MouseTextCursor(int foreground, int background) {
    if (!MousePresent) return;
    unsigned screen = 0x00FF, cursor = 0x0000;
    if (foreground == -1) {
        screen |= 0x0F00;
    } else if (foreground == -2) {
        screen |= 0x0700;
        cursor |= 0x0700;
    } else {
        cursor |= (static_cast<unsigned>(foreground) & 0xFF) << 8;
    }
    if (background == -1) {
        screen |= 0xF000;
    } else if (background == -2) {
        screen |= 0x7000;
        cursor |= 0x7000;
    } else {
        cursor |= (static_cast<unsigned>(background) & 7) << 12;
    }
    screen_mask = static_cast<uint16_t>(screen);
    cursor_mask = static_cast<uint16_t>(cursor);
}

bool MousePointerShown() { return MousePresent && visibility == 0; }

void MousePointerCell(int& row, int& column) {
    row = pointer_y / 8 + 1;
    column = pointer_x / 8 + 1;
}

uint16_t MousePointerApply(uint16_t cell) {
    return static_cast<uint16_t>((cell & screen_mask) ^ cursor_mask);
}

uint16_t MouseScreenMask() { return screen_mask; }
uint16_t MouseCursorMask() { return cursor_mask; }

void MouseReport(int column, int row, int buttons, int pressed) {
    // A press beyond the 80 x 25 grid (in a larger terminal) is ignored;
    // the pointer stays on the grid's edge.
    if (column > ScreenWidth / 8 || row > ScreenHeight / 8) pressed = 0;
    pointer_x = (Clamp(column, 1, ScreenWidth / 8) - 1) * 8;
    pointer_y = (Clamp(row, 1, ScreenHeight / 8) - 1) * 8;
    // A button is held from its press to its release.
    held = (held | pressed) & buttons & 7;
    pressed_unpolled |= pressed & 7;
}

void SetMouseAvailable(bool is_available) { available = is_available; }

void ResetMouse() {
    MousePresent = false;
    available = true;
    visibility = -1;
    pointer_x = CentreX;
    pointer_y = CentreY;
    held = 0;
    pressed_unpolled = 0;
    repeated = false;
    screen_mask = 0x77FF;
    cursor_mask = 0x7700;
}
