// The host's side of the user's terminal: raw mode, signal flags with a
// wake-up pipe, size, and writes. The terminal's descriptors stay blocking:
// their open file is shared with the shell that started kivopop.
#include "host_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "backends/raw_mode.h"
#include "backends/signal_safe.h"
#include "terminal_answers.h"

namespace {
termios found_modes;
bool modes_found = false;
volatile sig_atomic_t raw_now = 0;
int wake_pipe[2] = {-1, -1};
termios raw_modes;
volatile sig_atomic_t resized = 0, child_changed = 0, continued = 0, terminate = 0;
int alt_screen_answer = -1;

// A size that cannot be read is taken to be the classic terminal's, which
// the child's programs expect of a terminal that says nothing.
constexpr WindowSize UnknownSize = {24, 80};

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
// Signals that only the child should see: the keys that send them reach it
// as characters in raw mode; sent to kivopop from outside they are ignored.
constexpr int IgnoredSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE};

void Wake() { WakeThrough(wake_pipe); }

void OnSignal(int signal_number) {
    if (signal_number == SIGWINCH) resized = 1;
    if (signal_number == SIGCHLD) child_changed = 1;
    if (signal_number == SIGCONT) continued = 1;
    if (signal_number == SIGTERM || signal_number == SIGHUP) terminate = signal_number;
    Wake();
}

// Before a fatal signal ends kivopop; only async-signal-safe calls.
void PutBackBeforeEnding() {
    if (raw_now && modes_found) tcsetattr(0, TCSANOW, &found_modes);
    raw_now = 0;
}
}  // namespace

bool TakeHostTerminal() {
    if (tcgetattr(0, &found_modes) != 0) return false;
    modes_found = true;
    if (wake_pipe[0] < 0) OpenWakePipe(wake_pipe);
    for (int signal_number : {SIGWINCH, SIGCHLD, SIGCONT, SIGTERM, SIGHUP}) Catch(signal_number, OnSignal);
    PutBackOnSignals(FatalSignals, sizeof FatalSignals / sizeof FatalSignals[0], false, PutBackBeforeEnding);
    for (int signal_number : IgnoredSignals) signal(signal_number, SIG_IGN);

    // Every key is the child's, Ctrl-C and Ctrl-Z included.
    raw_modes = RawModes(found_modes, false);
    if (tcsetattr(0, TCSANOW, &raw_modes) != 0) return false;
    raw_now = 1;
    return true;
}

void RetakeHostTerminal() {
    if (raw_now) tcsetattr(0, TCSANOW, &raw_modes);
}

void StopAsAJob() {
    if (!raw_now) return;
    tcsetattr(0, TCSANOW, &found_modes);
    // SIGTSTP stops the job; for an orphaned job the system discards it.
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    signal(SIGTSTP, SIG_IGN);
    tcsetattr(0, TCSANOW, &raw_modes);
}

void GiveBackHostTerminal() {
    if (!raw_now) return;
    raw_now = 0;
    if (modes_found) tcsetattr(0, TCSANOW, &found_modes);
}

const void* FoundTerminalModes() {
    if (!modes_found && tcgetattr(0, &found_modes) == 0) modes_found = true;
    return modes_found ? &found_modes : nullptr;
}

int HostWakeDescriptor() { return wake_pipe[0]; }

HostSignals TakeHostSignals() {
    DrainWakePipe(wake_pipe);
    HostSignals taken;
    taken.resized = resized != 0;
    taken.child_changed = child_changed != 0;
    taken.continued = continued != 0;
    taken.terminate = terminate;
    resized = 0;
    child_changed = 0;
    continued = 0;
    return taken;
}

void HostTerminalSize(int& rows, int& columns) {
    const WindowSize size = TerminalWindowSize(1, UnknownSize);
    rows = size.rows;
    columns = size.columns;
}

bool WriteHostTerminal(const char* bytes, size_t count) { return WriteAll(1, bytes, count); }

bool QueryCursorPosition(int& row, int& column, std::string& typed) {
    termios cooked{};
    if (tcgetattr(0, &cooked) != 0) return false;
    termios raw = cooked;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &raw) != 0) return false;
    bool found = false;
    // DECRQM 1049: is there an alternate screen; DSR 6: report the cursor
    // position. Terminals answer in order, so the second answer ends the wait.
    constexpr char Questions[] = "\x1b[?1049$p\x1b[6n";
    if (WriteHostTerminal(Questions, sizeof Questions - 1)) {
        std::string got;
        for (int waits = 0; waits < 50 && !found; ++waits) {
            pollfd pfd{0, POLLIN, 0};
            if (poll(&pfd, 1, 10) <= 0) continue;
            char bytes[256];
            const ssize_t n = read(0, bytes, sizeof bytes);
            if (n <= 0) continue;
            got.append(bytes, static_cast<size_t>(n));
            found = TakeCursorAnswer(got, row, column);
        }
        TakeAltScreenAnswer(got, alt_screen_answer);
        typed += got;
    }
    tcsetattr(0, TCSANOW, &cooked);
    return found;
}

int TerminalAltScreenAnswer() { return alt_screen_answer; }
