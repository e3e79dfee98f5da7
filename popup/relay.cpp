// The relay loop. Input: terminal -> hot-key filter -> child, through a
// buffer with non-blocking writes, so a child that does not read never
// stops its output from being taken. Output: child -> terminal unchanged ->
// model. A hot key asks for a pop-up, which starts when the output relayed
// so far ends in the ground state; a request lapses after about a second.
#include "relay.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "backends/monotonic_clock.h"
#include "child_process.h"
#include "host_terminal.h"
#include "hot_key_filter.h"
#include "popup_frame.h"
#include "popup_host.h"
#include "screen_model.h"
#include "terminal_answers.h"

namespace {
constexpr int RequestLapseMs = 1000;      // the DOS 18 ticks
constexpr size_t InputBufferLimit = 1 << 20;  // stop reading keys beyond this
constexpr size_t ReadSize = 1 << 16;
constexpr int RereadsBeforePoll = 7;

HotKeyFilter filter;
std::string pending_input;  // terminal bytes after a hot key
std::string to_child;       // input waiting for the child to read it
std::string held_output;    // child output read but not yet relayed
bool master_closed = false;  // every slave descriptor is closed
bool ending = false;
int ending_signal = 0;
int64_t request_until = 0;  // a pop-up was asked for until then; 0 none
int64_t escape_until = 0;   // a held ESC goes to the child then

// After a pop-up, mouse reports that the terminal made under the pop-up's
// mouse modes are still on their way; they end where the terminal answers
// the status question asked after the restore (or after a moment). The
// moment is as long as for the cursor question.
constexpr int PopUpReportsMs = AnswerWaitMs;
int64_t pop_up_reports_until = 0;

// Takes the pop-up's late mouse reports out while they are awaited (one
// cut between two reads too), and every answer to kivopop's own questions
// whenever it comes.
void DropAwaitedReports(std::string& bytes) {
    if (pop_up_reports_until != 0 && MonotonicMs() > pop_up_reports_until) pop_up_reports_until = 0;
    if (pop_up_reports_until == 0)
        TakeAnswers(bytes);
    else if (TakeAnswersAfterPopUp(bytes))
        pop_up_reports_until = 0;
}

bool ServeHostSignals() {
    const HostSignals signals = TakeHostSignals();
    if (signals.terminate != 0) {
        ending = true;
        ending_signal = signals.terminate;
    }
    if (signals.child_changed) ReapChild();
    if (signals.continued) RetakeHostTerminal();
    // The window may have changed while kivopop was stopped.
    const bool redraw = signals.resized || signals.continued;
    if (redraw) {
        int rows = 0, columns = 0;
        HostTerminalSize(rows, columns);
        ResizeChild(rows, columns);
        ResizeScreenModel(rows, columns);
    }
    return redraw;
}

// A child that was stopped takes kivopop with it, as a job of the shell
// that started kivopop; continued, both go on. Keys typed meanwhile go to
// that shell, not to the stopped child.
void StopWithChild() {
    if (!TakeChildStop()) return;
    StopAsAJob();
    ServeHostSignals();
    ContinueChild();
}

// Child output to the terminal and the model. While a pop-up is asked for,
// only up to the first ground state: the rest waits for after the pop-up.
void Relay(const char* bytes, size_t count) {
    if (request_until != 0 && !ScreenModelAtGround()) {
        const size_t part = FeedScreenModelUntilGround(bytes, count);
        if (!WriteChildOutput(bytes, part)) ending = true;
        held_output.insert(0, bytes + part, count - part);
        return;
    }
    if (!WriteChildOutput(bytes, count)) ending = true;
    FeedScreenModel(bytes, count);
}

void RelayHeldOutput() {
    while (!held_output.empty() && request_until == 0) {
        std::string bytes;
        bytes.swap(held_output);
        Relay(bytes.data(), bytes.size());
    }
}

// What a read of the child's output found.
enum class ChildRead { Bytes, Nothing, End };

// Reads what the child wrote, into the model's queue, so the model takes it
// without a copy.
ChildRead ReadChild() {
    char own[ReadSize];
    size_t room = 0;
    char* buffer = ScreenModelSpace(room);
    if (buffer == nullptr) {
        buffer = own;
        room = sizeof own;
    }
    const ssize_t n = read(ChildMaster(), buffer, room < ReadSize ? room : ReadSize);
    if (n > 0) {
        Relay(buffer, static_cast<size_t>(n));
        return ChildRead::Bytes;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return ChildRead::Nothing;
    master_closed = true;  // EIO: the child's side is closed
    return ChildRead::End;
}

// While the child writes faster than the terminal takes it, its side
// (which does not block) is read again at once, up to RereadsBeforePoll
// times, before the next poll: a poll of the three descriptors costs more
// than a read that finds nothing. Keys typed stop it (asking the terminal
// how many wait costs less than a poll), so they wait for no more output
// than before, however slow the terminal; signals wait for at most those
// reads, some 32 KiB of output.
bool KeysTyped() {
    int typed = 0;
    return ioctl(0, FIONREAD, &typed) == 0 && typed > 0;
}

void RelayChildOutput() {
    for (int rereads = 0;; ++rereads)
        if (ReadChild() != ChildRead::Bytes || ending || request_until != 0 || rereads == RereadsBeforePoll || KeysTyped())
            return;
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
    const bool held = filter.Pending() || AnswerHeld();
    escape_until = held ? MonotonicMs() + HotKeyFilter::EscapeWaitMs : 0;
}

void ReadTerminal() {
    char buffer[4096];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n > 0) {
        std::string bytes(buffer, static_cast<size_t>(n));
        DropAwaitedReports(bytes);
        FilterInput(bytes.data(), bytes.size());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ending = true;  // the terminal is gone
        ending_signal = SIGHUP;
    }
}

void WriteChild() {
    const ssize_t n = write(ChildMaster(), to_child.data(), to_child.size());
    if (n > 0) to_child.erase(0, static_cast<size_t>(n));
}

// A request whose moment came runs the pop-up; one that waited too long
// lapses and the input kept for it goes to the child.
void ServeRequest() {
    if (request_until == 0) return;
    if (ScreenModelAtGround()) {
        request_until = 0;
        const PopUpHost host = {
            .master = ChildMaster(),
            .shell = ChildProcess(),
            .input_filter = filter,
            .pending_input = pending_input,
            .serve_signals = ServeHostSignals,
            .ending = [] { return ending; },
        };
        RunPopUpFrame(host);
        WriteHostTerminal("\x1b[5n");  // DSR 5: the status, answered after all before it
        ExpectStatusAnswer();
        pop_up_reports_until = MonotonicMs() + PopUpReportsMs;
        if (ending) AwaitStatusAnswer();
        // Whatever the user typed after leaving the pop-up is the child's.
        std::string rest;
        rest.swap(pending_input);
        DropAwaitedReports(rest);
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
        pollfd pfd{ChildMaster(), POLLIN, 0};
        if (poll(&pfd, 1, 0) <= 0 || ReadChild() == ChildRead::End) break;
    }
    RelayHeldOutput();
}

void RelayLoop() {
    // Signals come through the wake-up pipe; without one they are looked
    // at after every wait.
    const bool woken_by_pipe = HostWakeDescriptor() >= 0;
    const int master = ChildMaster();
    while (!ending) {
        if (!woken_by_pipe) ReapChild();
        if (ChildEnded() && request_until == 0) {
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
        if (request_until == 0) StopWithChild();
        if (escape_until != 0 && MonotonicMs() >= escape_until && request_until == 0) {
            // Bytes kept back as a possible answer are keys after all.
            const std::string kept = TakeHeldAnswer();
            FilterInput(kept.data(), kept.size());
            filter.Flush(to_child);
            escape_until = 0;
        }
        if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadTerminal();
        // Keys go to the child at once; what does not fit waits for POLLOUT.
        if (!to_child.empty() && !master_closed) WriteChild();
        if (ready > 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) RelayChildOutput();
        ServeRequest();
    }
}
}  // namespace

RelayEnd RunRelay(const std::string& typed) {
    FilterInput(typed.data(), typed.size());
    RelayLoop();
    return {ending, ending_signal};
}

void AwaitStatusAnswer() {
    while (AwaitingStatusAnswer() && pop_up_reports_until != 0 &&
           MonotonicMs() < pop_up_reports_until) {
        pollfd pfd{0, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) break;
        std::string bytes(buffer, static_cast<size_t>(n));
        DropAwaitedReports(bytes);
    }
    pop_up_reports_until = 0;
}
