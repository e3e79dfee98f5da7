// The mouse as the programs see it: pixels of a 640 x 200 screen (8 x 8 to a
// cell), held-button bits, a visibility counter and a text pointer drawn by
// the masks of MouseTextCursor.
#pragma once
#include <cstdint>

extern bool MousePresent;

void MouseReset(int& present);
void MouseShow();
void MouseHide();
// A press is reported by the next call even when its release came first.
// A button held on is reported again only after a typematic delay (about
// 400 ms), then about eight times a second.
void MouseState(int& x, int& y, int& buttons);
// True when the buttons of the last MouseState were a held button reported
// again rather than a new press.
bool MouseRepeated();
// True while a button is down (a held button needs polling on time).
bool MouseButtonHeld();
void MouseSetPos(int x, int y);
void MouseTextCursor(int foreground, int background);

// For the presenter: whether the pointer shows, its cell, and the cell
// value (attribute * 256 + character) it turns a cell into.
bool MousePointerShown();
void MousePointerCell(int& row, int& column);
uint16_t MousePointerApply(uint16_t cell);
uint16_t MouseScreenMask();
uint16_t MouseCursorMask();

// From the input pump: one decoded mouse report.
void MouseReport(int column, int row, int buttons, int pressed);
// From the terminal backend: whether the terminal reports a mouse.
void SetMouseAvailable(bool available);
void ResetMouse();
