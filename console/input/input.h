// Input pump: takes bytes from the backend, decodes them and files the
// events: keys into the key queue, mouse reports into the mouse state.
#pragma once

// Reads whatever input arrives within timeout_ms (0 = only what waits; a
// negative time waits until something arrives: an event, or a wake-up
// without bytes such as a resize). Returns early as soon as one event was
// filed. End of input files Escape.
void PumpInput(int timeout_ms);
// For long work asked whether to go on: takes in the input that waits
// (however many keys the queue holds already), and returns false when an
// Escape waits in the queue or the input has ended. Keys stay queued.
bool InputSaysGoOn();
// True when a key waits in the queue.
bool KeyWaiting();
// True once the input has ended. The Escape filed for the end is the last
// key in the queue, so an Escape taken while others still wait was typed.
bool InputEnded();
// Takes the next key from the queue; 0 when none.
int TakeKey();
// True once after the terminal was resized (the screen must be drawn again).
bool TakeResize();
void NoteResize();
// True while a resize waits to be taken.
bool ResizeWaiting();
// Counts the keys, button presses and releases and resizes so far (pointer
// motion alone is not counted): a pause ends when this moves.
unsigned InputArrivals();
// Puts a key into the queue (scripted input in tests).
void QueueKey(int key);
void ResetInput();
// While the terminal is too small for the screen its notice shows, and only
// Escape (the way out it names) is taken; the presenter says when. Kept
// across ResetInput, as the terminal's size is.
void SetOnlyEscapeTaken(bool only_escape);
