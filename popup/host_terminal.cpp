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
#include "meta_escape.h"
#include "terminal_answers.h"

namespace {
termios found_modes;
bool modes_found = false;
volatile sig_atomic_t raw_now = 0;
int wake_pipe[2] = {-1, -1};
termios raw_modes;
volatile sig_atomic_t resized = 0, child_changed = 0, continued = 0, terminate = 0;
int alt_screen_answer = -1;
// Meta and Alt as ESC: xterm's metaSendsEscape (1036) and altSendsEscape
// (1039), set by kivopop where the terminal said they were off. What puts
// them on and what puts them back as the terminal had them.
std::string meta_on, meta_back;
char meta_back_signal_safe[32];
volatile sig_atomic_t meta_back_length = 0;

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
    if (raw_now && meta_back_length > 0) {
        [[maybe_unused]] const ssize_t written = write(1, meta_back_signal_safe, static_cast<size_t>(meta_back_length));
    }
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
    WriteHostTerminal(meta_on);
    return true;
}

void RetakeHostTerminal() {
    if (!raw_now) return;
    tcsetattr(0, TCSANOW, &raw_modes);
    WriteHostTerminal(meta_on);  // the shell that continued kivopop may have reset them
}

void StopAsAJob() {
    if (!raw_now) return;
    WriteHostTerminal(meta_back);
    tcsetattr(0, TCSANOW, &found_modes);
    // SIGTSTP stops the job; for an orphaned job the system discards it.
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    signal(SIGTSTP, SIG_IGN);
    tcsetattr(0, TCSANOW, &raw_modes);
    WriteHostTerminal(meta_on);
}

void GiveBackHostTerminal() {
    if (!raw_now) return;
    WriteHostTerminal(meta_back);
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

namespace {
AwaitedAnswers awaited;
int cursor_row = 0, cursor_column = 0;
bool keyboard_protocol = false;

constexpr int MetaModes[] = {1036, 1039};

// What an answer says of the terminal; the Meta modes found off are set.
void Learn(const TerminalAnswer& answer) {
    switch (answer.kind) {
    case AnswerKind::ModeReport:
        // State 1 set, 2 reset, 3 or 4 permanently so, 0 not known (which
        // some terminals with an alternate screen answer too).
        if (answer.first == 1049 && answer.second >= 1 && answer.second <= 4)
            alt_screen_answer = answer.second == 4 ? 0 : 1;
        if ((answer.first == MetaModes[0] || answer.first == MetaModes[1]) && answer.second == 2) {
            const std::string mode = std::to_string(answer.first);
            const std::string on = "\x1b[?" + mode + "h";  // DECSET: Meta (or Alt) sends ESC
            if (meta_on.find(on) != std::string::npos) break;
            meta_on += on;
            meta_back += "\x1b[?" + mode + "l";  // DECRST: as the terminal had it
            if (meta_back.size() < sizeof meta_back_signal_safe) {
                meta_back.copy(meta_back_signal_safe, meta_back.size());
                meta_back_length = static_cast<sig_atomic_t>(meta_back.size());
            }
            if (raw_now) WriteHostTerminal(on);
        }
        break;
    case AnswerKind::CursorReport:
        cursor_row = answer.first;
        cursor_column = answer.second;
        break;
    case AnswerKind::KeyboardFlags: keyboard_protocol = true; break;
    case AnswerKind::DeviceAttributes:
    case AnswerKind::Status: break;
    }
}
}  // namespace

bool AskTerminal(int& row, int& column, std::string& typed) {
    termios cooked{};
    if (tcgetattr(0, &cooked) != 0) return false;
    termios raw = cooked;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &raw) != 0) return false;
    // DECRQM 1049, 1036, 1039: the alternate screen, Meta and Alt sending
    // ESC; the kitty keyboard protocol's flags; DSR 6: the cursor; DA1, which
    // every terminal answers at once, last: terminals answer in order, so
    // its answer ends the wait and tells that the others will not come.
    constexpr char Questions[] = "\x1b[?1049$p\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[6n\x1b[c";
    if (WriteHostTerminal(Questions, sizeof Questions - 1)) {
        awaited.Expect(AnswerKind::ModeReport, 1049);
        awaited.Expect(AnswerKind::ModeReport, MetaModes[0]);
        awaited.Expect(AnswerKind::ModeReport, MetaModes[1]);
        awaited.Expect(AnswerKind::KeyboardFlags);
        awaited.Expect(AnswerKind::CursorReport);
        awaited.Expect(AnswerKind::DeviceAttributes);
        for (int waits = 0; waits < 50 && awaited.Awaiting(AnswerKind::DeviceAttributes); ++waits) {
            pollfd pfd{0, POLLIN, 0};
            if (poll(&pfd, 1, 10) <= 0) continue;
            char bytes[256];
            const ssize_t n = read(0, bytes, sizeof bytes);
            if (n <= 0) continue;
            std::string got(bytes, static_cast<size_t>(n));
            awaited.Take(got, Learn);
            typed += got;
        }
    }
    tcsetattr(0, TCSANOW, &cooked);
    row = cursor_row;
    column = cursor_column;
    return cursor_row > 0;
}

namespace {
MetaOffFinder meta_off;  // in the child's output
}  // namespace

bool WriteChildOutput(const char* bytes, size_t count) {
    if (meta_on.empty()) return WriteHostTerminal(bytes, count);
    for (size_t end = meta_off.Find(bytes, count); end != 0; end = meta_off.Find(bytes, count)) {
        if (!WriteHostTerminal(bytes, end) || !WriteHostTerminal(meta_on)) return false;
        meta_off.Reset();
        bytes += end;
        count -= end;
    }
    meta_off.Passed(bytes, count);
    return WriteHostTerminal(bytes, count);
}

void ExpectStatusAnswer() { awaited.Expect(AnswerKind::Status); }


bool AwaitingStatusAnswer() { return awaited.Awaiting(AnswerKind::Status); }

bool AnswerHeld() { return awaited.Held(); }

std::string TakeHeldAnswer() { return awaited.TakeHeld(); }

void TakeAnswers(std::string& bytes) { awaited.Take(bytes, Learn); }

bool TakeAnswersAfterPopUp(std::string& bytes) { return awaited.TakeAfterPopUp(bytes, Learn); }

bool TerminalSpeaksKeyboardProtocol() { return keyboard_protocol; }

const std::string& MetaEscapeModes() { return meta_on; }

int TerminalAltScreenAnswer() { return alt_screen_answer; }
