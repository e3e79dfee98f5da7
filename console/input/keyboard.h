// Key reads that never wait: InKey gives the key as text (one character, or
// NUL and the scan code), ReadKeyCode as a KeyCode.
#pragma once
#include <string>

std::string InKey();
int ReadKeyCode();
// Waits until a key arrives and returns its KeyCode.
int WaitKeyCode();
// Waits until a key or a new press of the left button alone (a button
// held on does not count) and takes it; neither is used for anything else.
void WaitKeyOrClick();
