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
// The child's output to the terminal, all of it; where it turns Meta or
// Alt sending ESC off (modes 1036, 1039, or a full reset), kivopop's
// setting follows at once, so that Alt-R still comes as ESC r.
bool WriteChildOutput(const char* bytes, size_t count);
// Asks the terminal where its cursor is (1-based), whether it has an
// alternate screen, whether Meta and Alt send ESC and whether it speaks the
// kitty keyboard protocol; false when it told no cursor within a moment.
// Keys typed meanwhile are added to `typed`; answers still to come are
// awaited (TakeAnswers).
bool AskTerminal(int& row, int& column, std::string& typed);
// The status question asked after a pop-up: awaited from now on; whether
// it is still awaited.
void ExpectStatusAnswer();
bool AwaitingStatusAnswer();
// The start of an answer held back until the rest comes; given back as
// keys when no more comes.
bool AnswerHeld();
std::string TakeHeldAnswer();
// Takes the answers to kivopop's questions out of terminal input, whenever
// they come, and learns from them.
void TakeAnswers(std::string& bytes);
// The same while the pop-up's mouse reports are on their way: they are
// taken out too, up to the status answer (true when it came); one cut off
// at the end is held back as a cut answer is.
bool TakeAnswersAfterPopUp(std::string& bytes);
// What the terminal said of its alternate screen (mode 1049): 1 it has
// one, 0 it has none, -1 it did not say.
int TerminalAltScreenAnswer();
// The terminal answered for the kitty keyboard protocol's flags.
bool TerminalSpeaksKeyboardProtocol();
// The bytes that set Meta and Alt to send ESC, where kivopop found them
// off (empty otherwise); written again whenever the child reset them. The
// terminal's own setting is put back when kivopop gives the terminal back.
const std::string& MetaEscapeModes();
