// The reader's command loop: draw, poll mouse and keyboard, carry out one
// command a pass; and the exit that puts everything back.
#pragma once

// The key that a poll of mouse and keyboard yields (clicks before keys).
int WaitForCommand();
// Carries out one command; false when the reader has ended.
bool CarryOutCommand(int key);
// Runs passes until the reader ends; returns the exit code.
int RunCommandLoop();
// Closes the file and puts cursor, colour and mode back; sets ReaderEnded
// (reader_state.h).
void QuitReader();
