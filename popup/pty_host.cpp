// The relay loop. Input: terminal -> hot-key filter -> child, through a
// buffer with non-blocking writes, so a child that does not read never
// stops its output from being taken. Output: child -> terminal unchanged ->
// model. A hot key asks for a pop-up, which starts when the output relayed
// so far ends in the ground state; a request lapses after about a second.
#include "pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_terminal.h"
#include "backends/monotonic_clock.h"
#include "popup_frame.h"
#include "screen_model.h"
#include "second_copy.h"

namespace {
constexpr int RequestLapseMs = 1000;      // the DOS 18 ticks
constexpr size_t InputBufferLimit = 1 << 20;  // stop reading keys beyond this
constexpr size_t ReadSize = 1 << 16;

HotKeyFilter filter;
std::string pending_input;  // terminal bytes after a hot key
std::string to_child;       // input waiting for the child to read it
std::string held_output;    // child output read but not yet relayed
int master = -1;
pid_t child = -1;
bool child_ended = false;
int child_status = 0;
bool master_closed = false;  // every slave descriptor is closed
bool ending = false;
int ending_signal = 0;
int64_t request_until = 0;  // a pop-up was asked for until then; 0 none
int64_t escape_until = 0;   // a held ESC goes to the child then
// A cursor position report that comes this late is the terminal's answer
// to kivopop's question, not a key; 0 once none is expected.
constexpr int LateAnswerMs = 3000;
int64_t late_answer_until = 0;

// After a pop-up, mouse reports that the terminal made under the pop-up's
// mouse modes are still on their way; they end where the terminal answers
// the status question asked after the restore (or after a moment). The
// moment is as long as for the cursor question: over a slow link or on a
// loaded machine the answer takes that long, and one that came after it
// would reach the program as typed bytes.
constexpr int PopUpReportsMs = LateAnswerMs;
int64_t pop_up_reports_until = 0;

// End of the parameters (digits and ';') from `at`; `semicolons` counts
// the ';' among them.
size_t ParametersEnd(const std::string& bytes, size_t at, int& semicolons) {
    semicolons = 0;
    while (at < bytes.size() && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';'))
        semicolons += bytes[at++] == ';' ? 1 : 0;
    return at;
}

// Length of a mouse report or of the status answer at `at`: SGR
// (CSI < b ; x ; y M or m), urxvt (CSI b ; x ; y M), X10 (CSI M and three
// bytes), DSR's answer CSI 0 n; 0 when there is none.
size_t ReportLength(const std::string& bytes, size_t at, bool& status) {
    status = false;
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    if (bytes.compare(at, 4, "\x1b[0n") == 0) {
        status = true;
        return 4;
    }
    if (bytes.compare(at, 3, "\x1b[M") == 0) return at + 6 <= bytes.size() ? 6 : 0;
    size_t start = at + 2;
    if (start < bytes.size() && bytes[start] == '<') ++start;
    int semicolons = 0;
    const size_t end = ParametersEnd(bytes, start, semicolons);
    if (end < bytes.size() && semicolons == 2 && (bytes[end] == 'M' || bytes[end] == 'm')) return end + 1 - at;
    return 0;
}

// Takes the pop-up's late mouse reports and the status answer out.
void DropPopUpReports(std::string& bytes) {
    if (pop_up_reports_until == 0) return;
    if (MonotonicMs() > pop_up_reports_until) {
        pop_up_reports_until = 0;
        return;
    }
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at)) {
        bool status = false;
        const size_t length = ReportLength(bytes, at, status);
        if (length == 0) {
            ++at;
            continue;
        }
        bytes.erase(at, length);
        if (status) {
            pop_up_reports_until = 0;
            return;
        }
    }
}

// Before kivopop ends: the answer to the status question is waited for, so
// that it does not reach the shell that started kivopop.
void AwaitStatusAnswer() {
    while (pop_up_reports_until != 0 && MonotonicMs() < pop_up_reports_until) {
        pollfd pfd{0, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) break;
        std::string bytes(buffer, static_cast<size_t>(n));
        DropPopUpReports(bytes);
    }
    pop_up_reports_until = 0;
}

// Takes a late answer to the cursor question (CSI row ; column R) out.
void DropLateAnswer(std::string& bytes) {
    if (late_answer_until == 0) return;
    if (MonotonicMs() > late_answer_until) {
        late_answer_until = 0;
        return;
    }
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        int semicolons = 0;
        const size_t end = ParametersEnd(bytes, at + 2, semicolons);
        if (end < bytes.size() && bytes[end] == 'R' && semicolons == 1 && end > at + 3) {
            bytes.erase(at, end + 1 - at);
            late_answer_until = 0;
            return;
        }
    }
}

void ReapChild() {
    if (child_ended || child <= 0) return;
    int status = 0;
    const pid_t reaped = waitpid(child, &status, WNOHANG);
    if (reaped != child) return;
    if (WIFEXITED(status)) {
        child_ended = true;
        child_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        child_ended = true;
        child_status = 128 + WTERMSIG(status);
    }
}

void ResizeChild() {
    int rows = 0, columns = 0;
    HostTerminalSize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (master >= 0) ioctl(master, TIOCSWINSZ, &size);  // the child's group gets SIGWINCH
    ResizeScreenModel(rows, columns);
}

// Child output to the terminal and the model. While a pop-up is asked for,
// only up to the first ground state: the rest waits for after the pop-up.
void Relay(const char* bytes, size_t count) {
    if (request_until != 0 && !ScreenModelAtGround()) {
        const size_t part = FeedScreenModelUntilGround(bytes, count);
        if (!WriteHostTerminal(bytes, part)) ending = true;
        held_output.insert(0, bytes + part, count - part);
        return;
    }
    if (!WriteHostTerminal(bytes, count)) ending = true;
    FeedScreenModel(bytes, count);
}

void RelayHeldOutput() {
    while (!held_output.empty() && request_until == 0) {
        std::string bytes;
        bytes.swap(held_output);
        Relay(bytes.data(), bytes.size());
    }
}

// Reads what the child wrote; false at the end of its output.
bool ReadChild() {
    char buffer[ReadSize];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
        Relay(buffer, static_cast<size_t>(n));
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    master_closed = true;  // EIO: the child's side is closed
    return false;
}

// Terminal bytes through the filter; a hot key asks for a pop-up and the
// bytes after it are kept for the pop-up.
void FilterInput(const char* bytes, size_t count) {
    while (count > 0) {
        bool hot = false;
        const size_t used = filter.Feed(bytes, count, to_child, hot);
        bytes += used;
        count -= used;
        if (!hot) break;
        if (request_until == 0) request_until = MonotonicMs() + RequestLapseMs;
        pending_input.append(bytes, count);
        return;
    }
    escape_until = filter.Pending() ? MonotonicMs() + HotKeyFilter::EscapeWaitMs : 0;
}

void ReadTerminal() {
    char buffer[4096];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n > 0) {
        std::string bytes(buffer, static_cast<size_t>(n));
        DropLateAnswer(bytes);
        DropPopUpReports(bytes);
        FilterInput(bytes.data(), bytes.size());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ending = true;  // the terminal is gone
        ending_signal = SIGHUP;
    }
}

void WriteChild() {
    const ssize_t n = write(master, to_child.data(), to_child.size());
    if (n > 0) to_child.erase(0, static_cast<size_t>(n));
}

// A request whose moment came runs the pop-up; one that waited too long
// lapses and the input kept for it goes to the child.
void ServeRequest() {
    if (request_until == 0) return;
    if (ScreenModelAtGround()) {
        request_until = 0;
        RunPopUpFrame(master, child);
        WriteHostTerminal("\x1b[5n");  // DSR 5: the status, answered after all before it
        pop_up_reports_until = MonotonicMs() + PopUpReportsMs;
        if (ending) AwaitStatusAnswer();
        // Whatever the user typed after leaving the pop-up is the child's.
        std::string rest;
        rest.swap(pending_input);
        DropPopUpReports(rest);
        FilterInput(rest.data(), rest.size());
        RelayHeldOutput();
        return;
    }
    if (MonotonicMs() < request_until) return;
    request_until = 0;
    std::string rest;
    rest.swap(pending_input);
    FilterInput(rest.data(), rest.size());
    RelayHeldOutput();
}

int PollTimeout() {
    int64_t until = 0;
    if (request_until != 0) until = request_until;
    if (escape_until != 0 && (until == 0 || escape_until < until)) until = escape_until;
    if (until == 0) return -1;
    const int64_t left = until - MonotonicMs();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}

// After the child ended: what it wrote before still goes out (for at most
// a moment, should a process it left behind keep writing).
void DrainChild() {
    const int64_t until = MonotonicMs() + 500;
    while (!master_closed && request_until == 0 && MonotonicMs() < until) {
        RelayHeldOutput();
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 0) <= 0 || !ReadChild()) break;
    }
    RelayHeldOutput();
}

void RelayLoop() {
    // Signals come through the wake-up pipe; without one they are looked
    // at after every wait.
    const bool woken_by_pipe = HostWakeDescriptor() >= 0;
    while (!ending) {
        if (!woken_by_pipe) ReapChild();
        if (child_ended && request_until == 0) {
            DrainChild();
            if (request_until == 0) break;
        }
        pollfd fds[3];
        fds[0] = {HostWakeDescriptor(), POLLIN, 0};
        const bool want_input = request_until == 0 && to_child.size() < InputBufferLimit;
        fds[1] = {want_input ? 0 : -1, POLLIN, 0};
        short master_events = 0;
        if (!master_closed && held_output.empty()) master_events |= POLLIN;
        if (!master_closed && !to_child.empty()) master_events |= POLLOUT;
        fds[2] = {master_events != 0 ? master : -1, master_events, 0};
        const int ready = poll(fds, 3, PollTimeout());
        if (ready < 0 && errno != EINTR) break;
        if (!woken_by_pipe || (ready > 0 && fds[0].revents != 0)) ServeHostSignals();
        if (ending) break;
        if (escape_until != 0 && MonotonicMs() >= escape_until && request_until == 0) {
            filter.Flush(to_child);
            escape_until = 0;
        }
        if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadTerminal();
        // Keys go to the child at once; what does not fit waits for POLLOUT.
        if (!to_child.empty() && !master_closed) WriteChild();
        if (ready > 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadChild();
        ServeRequest();
    }
}

// In the child: the command (or the shell) with the marker of this copy.
[[noreturn]] void StartChild(const std::vector<std::string>& command, const std::string& marker) {
    setenv(MarkerName, marker.c_str(), 1);
    std::vector<std::string> words = command;
    if (words.empty()) {
        const char* shell = std::getenv("SHELL");
        words.emplace_back(shell != nullptr && *shell != '\0' ? shell : "/bin/sh");
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "kivopop: cannot start %s: %s\r\n", argv[0], std::strerror(errno));
    _exit(127);
}
}  // namespace

HotKeyFilter& HostInputFilter() { return filter; }

std::string& HostPendingInput() { return pending_input; }

bool HostEnding() { return ending; }

bool ServeHostSignals() {
    const HostSignals signals = TakeHostSignals();
    if (signals.terminate != 0) {
        ending = true;
        ending_signal = signals.terminate;
    }
    if (signals.child_changed) ReapChild();
    if (signals.resized) ResizeChild();
    return signals.resized;
}

int RunShellHost(const std::vector<std::string>& command, const std::string& shown,
                 const std::string& typed, bool answer_late) {
    if (answer_late) late_answer_until = MonotonicMs() + LateAnswerMs;
    int rows = 0, columns = 0;
    HostTerminalSize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    char name[256] = {};
    termios modes{};
    const void* found = FoundTerminalModes();
    if (found != nullptr) std::memcpy(&modes, found, sizeof modes);
    const pid_t own_pid = getpid();
    child = forkpty(&master, name, found != nullptr ? &modes : nullptr, &size);
    if (child < 0) {
        std::fprintf(stderr, "kivopop: no pseudo-terminal: %s\n", std::strerror(errno));
        return -1;
    }
    if (child == 0) StartChild(command, MarkerValue(own_pid, name));
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);

    StartScreenModel(rows, columns, HostTerminalUtf8());
    FeedScreenModel(shown.data(), shown.size());
    TakeHostTerminal();
    ReapChild();  // a child that ended before SIGCHLD was caught
    FilterInput(typed.data(), typed.size());
    RelayLoop();
    if (ending) {
        // As from a closed terminal: the hang-up reaches the child's session.
        close(master);
        master = -1;
        kill(child, SIGHUP);
    }
    AwaitStatusAnswer();
    GiveBackHostTerminal();
    StopScreenModel();
    if (ending && ending_signal != 0) {
        signal(ending_signal, SIG_DFL);
        raise(ending_signal);
    }
    if (master >= 0) close(master);
    return child_status;
}
