// The user's terminal as kivopop's host holds it: raw mode while relaying,
// the signals that matter to the host (turned into flags and a descriptor
// that wakes a poll), the window size, and writes that always finish.
#pragma once
#include <cstddef>
#include <string>

// Raw mode on the terminal; the modes found are kept for GiveBackTerminal,
// for the child's pseudo-terminal, and for a fatal signal's way out.
bool TakeHostTerminal();
void GiveBackHostTerminal();
// Raw mode again after kivopop was stopped and continued: while it was
// stopped the shell that started it put its own modes back.
void RetakeHostTerminal();
// Stops kivopop as a job of the shell that started it, with the terminal
// given back, until that shell continues it; then raw mode again. Where
// nobody could continue it (an orphaned job) it goes on at once.
void StopAsAJob();
// The terminal's modes as found (cooked), for the child's pseudo-terminal.
const void* FoundTerminalModes();

// Readable when a signal came in; drained by TakeHostSignals.
int HostWakeDescriptor();
struct HostSignals {
    bool resized = false;
    bool child_changed = false;
    bool continued = false;  // continued after a stop (SIGCONT)
    int terminate = 0;  // SIGTERM or SIGHUP, once one came; 0 otherwise
};
HostSignals TakeHostSignals();

// The window size of the terminal (80 x 24 when it cannot be read).
void HostTerminalSize(int& rows, int& columns);
// All bytes to the terminal; false when it is gone.
bool WriteHostTerminal(const char* bytes, size_t count);
inline bool WriteHostTerminal(const std::string& bytes) {
    return WriteHostTerminal(bytes.data(), bytes.size());
}
// Asks the terminal where its cursor is (1-based) and whether it has an
// alternate screen; false when it does not answer within a moment. Keys
// typed meanwhile are added to `typed`.
bool QueryCursorPosition(int& row, int& column, std::string& typed);
// What the terminal said of its alternate screen (mode 1049): 1 it has
// one, 0 it has none, -1 it did not say.
int TerminalAltScreenAnswer();
