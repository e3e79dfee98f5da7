// What both terminal backends (the reader's and kivopop's host) do to the
// terminal alike: raw mode from the modes found, the window size with the
// size a backend takes when it cannot be read, and the terminal put back
// before a signal ends the program.
#pragma once
#include <termios.h>

#include <cstddef>

// Raw input and output from the modes found: no echo, no line editing, no
// translation of bytes either way, 8-bit characters, a read returns each
// byte. With signal_keys Ctrl-C and Ctrl-Z still send their signals (and
// Ctrl-\ is a key); without, every key is a byte for the program.
termios RawModes(const termios& found, bool signal_keys);

struct WindowSize {
    int rows;
    int columns;
};
// The window size of the terminal on fd; `otherwise` when it cannot be
// read or reads as nothing.
WindowSize TerminalWindowSize(int fd, WindowSize otherwise);

// On each signal listed (with the real-time signals when asked) `put_back`
// runs first, then the signal's default action ends the program as it
// would have. put_back makes only async-signal-safe calls; there is one for
// the program, the last one installed.
void PutBackOnSignals(const int* signals, size_t count, bool real_time, void (*put_back)());
// The same for one signal, and for the real-time signals alone.
void PutBackOn(int signal_number, void (*put_back)());
void PutBackOnRealTimeSignals(void (*put_back)());
