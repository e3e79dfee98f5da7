// The terminal backend: shows text memory on the terminal through the
// presenter, reads keys and mouse reports from standard input, prints through
// the system spooler, and always puts the terminal back as it found it.
#include "backends/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "backend.h"
#include "lasting.h"
#include "input/input.h"
#include "backends/monotonic_clock.h"
#include "backends/raw_mode.h"
#include "backends/signal_safe.h"
#include "backends/spooler.h"
#include "backends/terminal_features.h"
#include "input/mouse.h"
#include "screen/presenter.h"
#include "text.h"

namespace {
// Taking the terminal: alternate screen, attributes reset, screen cleared,
// no auto-wrap, cursor hidden until the presenter shows it.
constexpr char EnterScreen[] =
    "\x1b[?1049h"  // alternate screen, saving the cursor
    "\x1b[0m"      // SGR: attributes off
    "\x1b[H"       // CUP: cursor home
    "\x1b[2J"      // ED: clear the whole screen
    "\x1b[?7l"     // DECAWM off: no wrap at the right margin
    "\x1b[?25l";   // DECTCEM: cursor hidden
constexpr char EnterMouse[] =
    "\x1b[?1000h"  // report button presses and releases
    "\x1b[?1002h"  // report motion with a button held
    "\x1b[?1003h"  // report all motion
    "\x1b[?1006h";  // SGR encoding of mouse reports
// Putting it back: mouse reports stop first (even if they were never on),
// then the modes and the input queue, then the screen.
constexpr char LeaveMouse[] =
    "\x1b[?1003l"  // all-motion reporting off
    "\x1b[?1002l"  // button-motion reporting off
    "\x1b[?1000l"  // button reporting off
    "\x1b[?1006l";  // SGR mouse encoding off
constexpr char LeaveScreen[] =
    "\x1b(B"       // SCS: G0 is ASCII, should a frame have been cut short
    "\x1b[0m"      // SGR: attributes off
    "\x1b[?7h"     // DECAWM on: wrap at the right margin
    "\x1b[?25h"    // DECTCEM: cursor shown
    "\x1b[?1049l";  // main screen back, cursor restored

bool on_terminal = false;     // standard output is the terminal
// Standard input and standard error are the terminal but standard output is
// not (kivo A.TXT > log): keys are read from the terminal in our modes, and
// questions go to standard error so that the one who answers sees them.
bool asking_on_stderr = false;
bool mouse_wanted = false;    // TERM reports a mouse
int tty_fd = 1;               // descriptor whose modes are changed
termios saved_modes;          // the modes found at start
termios raw_modes;            // the modes while the text screen shows
bool modes_known = false;
volatile sig_atomic_t taken = 0;           // the terminal is in our modes now
volatile sig_atomic_t suspended = 0;       // given back for another program
volatile sig_atomic_t redraw_pending = 0;  // size changed or came back from a stop
int wake_pipe[2] = {-1, -1};               // signal handlers wake ReadInput

// Every catchable signal whose default action ends the program, as bits of
// their numbers (real-time signals are added when the handlers go in).
constexpr uint32_t FatalSignals = 1u << SIGINT | 1u << SIGTERM | 1u << SIGHUP | 1u << SIGQUIT | 1u << SIGSEGV |
                                  1u << SIGBUS | 1u << SIGFPE | 1u << SIGABRT | 1u << SIGILL | 1u << SIGTRAP |
                                  1u << SIGSYS | 1u << SIGUSR1 | 1u << SIGUSR2 | 1u << SIGALRM | 1u << SIGPROF |
                                  1u << SIGVTALRM | 1u << SIGXCPU | 1u << SIGXFSZ | 1u << SIGPWR | 1u << SIGSTKFLT |
                                  1u << SIGIO;

// Our modes on the terminal; only async-signal-safe calls.
void TakeTerminal() {
    if (taken) return;
    if (modes_known) tcsetattr(tty_fd, TCSANOW, &raw_modes);
    if (on_terminal) {
        WriteAll(1, EnterScreen, sizeof EnterScreen - 1);
        if (mouse_wanted) WriteAll(1, EnterMouse, sizeof EnterMouse - 1);
    }
    taken = 1;
}

// The terminal as it was found; only async-signal-safe calls.
void GiveBackTerminal() {
    if (!taken) return;
    taken = 0;
    if (on_terminal) WriteAll(1, LeaveMouse, sizeof LeaveMouse - 1);
    // Unread input goes: mouse reports and keys meant for the reader.
    if (modes_known) tcsetattr(tty_fd, TCSAFLUSH, &saved_modes);
    if (on_terminal) WriteAll(1, LeaveScreen, sizeof LeaveScreen - 1);
}

void Wake() { WakeThrough(wake_pipe); }

// The request that gives the terminal back its size at exit, when it was
// asked to grow at start; only async-signal-safe calls.
char size_back[24];
size_t size_back_length = 0;

void AskSizeBack() {
    if (size_back_length == 0) return;
    WriteAll(1, size_back, size_back_length);
    size_back_length = 0;
}

// Before a signal ends the program; only async-signal-safe calls.
void PutBackBeforeEnding() {
    GiveBackTerminal();
    AskSizeBack();
}

// Ctrl-Z: give the terminal back, stop, and take it again when continued.
void OnStop(int) {
    const int saved_errno = errno;
    const bool had_it = taken != 0;
    GiveBackTerminal();
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    Catch(SIGTSTP, OnStop);
    if (had_it && !suspended) TakeTerminal();
    redraw_pending = 1;
    Wake();
    errno = saved_errno;
}

// Continued after a stop we did not see coming (SIGSTOP): whatever the shell
// did to the terminal meanwhile, our modes and screen are set again.
void OnContinue(int) {
    const int saved_errno = errno;
    if (taken) {
        taken = 0;
        TakeTerminal();
    }
    errno = saved_errno;
    redraw_pending = 1;
    Wake();
}

void OnResize(int) {
    redraw_pending = 1;
    Wake();
}

// A handler that does nothing: a write to a closed pipe fails with EPIPE
// instead of ending the program, and programs we start get the default back.
void OnBrokenPipe(int) {}

// A size that cannot be read is taken to be the PC's screen, which fits.
constexpr WindowSize UnknownSize = {25, 80};
unsigned terminal_rows = 25, terminal_columns = 80;  // as last read

void ReadTerminalSize() {
    const WindowSize size = TerminalWindowSize(1, UnknownSize);
    terminal_rows = static_cast<unsigned>(size.rows);
    terminal_columns = static_cast<unsigned>(size.columns);
    SetPresenterTerminalSize(size.rows, size.columns);
}

// "ESC [ 8 ; rows ; columns t" at out; returns its end.
char* PutSizeRequest(char* out, unsigned rows, unsigned columns) {
    *out++ = '\x1b';  // XTWINOPS 8: make the text area rows x columns
    *out++ = '[';
    *out++ = '8';
    *out++ = ';';
    out = PutDecimal(out, rows);
    *out++ = ';';
    out = PutDecimal(out, columns);
    *out++ = 't';
    return out;
}

// A terminal smaller than 80 x 25 is asked once to grow to it (keeping what
// is already large enough), and to go back to its own size at exit.
// Terminals that do not allow it ignore both.
void AskToGrow() {
    if (!PresenterShowsNotice()) return;
    char grow[24];
    const char* end = PutSizeRequest(grow, terminal_rows < 25 ? 25 : terminal_rows,
                                     terminal_columns < 80 ? 80 : terminal_columns);
    WriteAll(1, grow, static_cast<size_t>(end - grow));
    size_back_length = static_cast<size_t>(PutSizeRequest(size_back, terminal_rows, terminal_columns) - size_back);
}


// After a resize or a stop: new size, everything drawn again, the reader told.
void ServeRedraw() {
    if (!redraw_pending) return;
    redraw_pending = 0;
    if (!on_terminal) return;
    ReadTerminalSize();
    InvalidatePresenter();
    NoteResize();
}

// One frame's bytes, kept to save allocations.
constinit Lasting<std::string> frame_bytes;
std::string& frame = frame_bytes.value;

void Present() {
    ServeRedraw();
    // Nothing reaches the terminal while it is given back (another program,
    // a stop) or after it was put back at exit.
    if (!taken || !on_terminal) return;
    frame.clear();
    PresentTo(frame);
    if (!frame.empty()) WriteAll(1, frame.data(), frame.size());
}

int ReadInput(char* buffer, int size, int timeout_ms) {
    ServeRedraw();
    if (size <= 0) return 0;
    pollfd fds[2] = {{0, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) return -1;
        ServeRedraw();
        return 0;
    }
    if (ready == 0) return 0;
    if (fds[1].revents != 0) {
        DrainWakePipe(wake_pipe);
        ServeRedraw();
        if (fds[0].revents == 0) return 0;
    }
    const ssize_t n = read(0, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    return -1;  // end of input, or the terminal is gone
}

bool OutputIsScreen() { return on_terminal; }

void WriteQuestion(const std::string& bytes) {
    if (asking_on_stderr) WriteAll(2, bytes.data(), bytes.size());
}

bool WriteStandardOutput(const std::string& bytes) {
    return WriteAll(1, bytes.data(), bytes.size());
}

void SuspendScreen() {
    if (!taken || suspended) return;
    suspended = 1;
    GiveBackTerminal();
}

void ResumeScreen() {
    if (!suspended) return;
    suspended = 0;
    TakeTerminal();
    if (!on_terminal) return;
    ReadTerminalSize();
    InvalidatePresenter();
}

const ConsoleBackend terminal = {
    .Present = Present,
    .ReadInput = ReadInput,
    .NowMs = MonotonicMs,
    .PrinterReady = SpoolerReady,
    .PrinterWrite = SpoolerWrite,
    .PrinterEndJob = SpoolerEndJob,
    .DetectMonitorKind = TerminalMonitorKind,
    .OutputIsScreen = OutputIsScreen,
    .WriteStandardOutput = WriteStandardOutput,
    .WriteQuestion = WriteQuestion,
    .SuspendScreen = SuspendScreen,
    .ResumeScreen = ResumeScreen,
    .Restore = RestoreTerminal,
    // Long work is not asked to stop: Ctrl-C ends the program through its
    // signal at any moment, and the input may be answers still to be read.
    .GoOnWorking = [] { return true; },
};
}  // namespace

void RestoreTerminal() {
    suspended = 0;
    GiveBackTerminal();
    AskSizeBack();
}

void InstallTerminalBackend(bool questions_on_stderr) {
    // Descriptors 0 to 2 are never ours: a closed one is opened on /dev/null
    // (open takes the lowest free descriptor), so that neither the wake pipe
    // nor a file takes its place, and a closed input reads as its end.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    InstallBackend(terminal);
    Catch(SIGPIPE, OnBrokenPipe);
    on_terminal = isatty(1) != 0;
    asking_on_stderr = questions_on_stderr && !on_terminal && isatty(0) && isatty(2);
    if (!on_terminal && !asking_on_stderr) return;

    tty_fd = isatty(0) ? 0 : 1;
    if (tcgetattr(tty_fd, &saved_modes) == 0) {
        modes_known = true;
        // Raw input, except that Ctrl-C and Ctrl-Z still send their signals
        // (the handlers below put the terminal back first). Ctrl-\ is the
        // key 28, as on the PC, not a signal.
        raw_modes = RawModes(saved_modes, true);
    }
    OpenWakePipe(wake_pipe);

    mouse_wanted = on_terminal && TerminalReportsMouse();
    SetMouseAvailable(mouse_wanted);
    PresentForTerminal();
    ReadTerminalSize();
    if (on_terminal) AskToGrow();

    for (int signal_number = 1; signal_number < 32; ++signal_number)
        if (FatalSignals >> signal_number & 1) PutBackOn(signal_number, PutBackBeforeEnding);
    PutBackOnRealTimeSignals(PutBackBeforeEnding);
    Catch(SIGTSTP, OnStop);
    Catch(SIGCONT, OnContinue);
    Catch(SIGWINCH, OnResize);
    std::atexit(RestoreTerminal);

    TakeTerminal();
    InvalidatePresenter();
}
