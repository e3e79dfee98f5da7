// The pop-up reader's side of a pop-up: the file picker, then the reading
// loop, over the interrupted program's screen. The shell host (kivopop's
// main) owns the terminal, the screen model and the exact restore; this is
// what runs between "the screen is saved" and "the screen is put back".
#pragma once
#include <string>

// State that lasts from one pop-up to the next (page table, print markers,
// ClickToggle) set to its start values. Called once when kivopop starts.
void StartPopUpReader();

// One pop-up on the installed console backend: the picker over the current
// directory, then the reading loop until Escape, then the file closed. Text
// memory holds the interrupted program's screen on entry; the picker draws
// over it. Returns when the user has left with Escape.
// reading: called once the reading loop is about to draw the whole screen
// as its own (the picker draws over the program's screen; null for none).
void RunPopUp(void (*reading)() = nullptr);

// The start of reading on a picked name, up to the first pass of the loop:
// the file opened in the current directory, the command bar, page 1 from
// byte 0, cursor and shift at their start, the mouse pointer shown.
void StartPopUpReading(const std::string& name);
