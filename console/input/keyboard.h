// Key reads that never wait: InKey gives the key as text (one character, or
// NUL and the scan code), ReadKeyCode as a KeyCode.
#pragma once
#include <string>

std::string InKey();
int ReadKeyCode();
// Waits until a key arrives and returns its KeyCode.
int WaitKeyCode();
