// Reads for the pop-up: first the bytes that came after the hot key, then
// the terminal; hot keys found on the way are dropped (a hot key in a pop-up
// is consumed and forgotten). Signals are served here while the host's
// relay loop waits for the pop-up to end.
#include "popup_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "backend.h"
#include "host_terminal.h"
#include "input/input.h"
#include "backends/monotonic_clock.h"
#include "screen/presenter.h"
#include "backends/spooler.h"
#include "backends/terminal_features.h"

namespace {
const PopUpHost* host = nullptr;  // the host's input and signals
std::string ready;   // filtered bytes for the pop-up
std::string frame;   // one frame's bytes
void (*resize_handler)() = nullptr;

void Present() {
    frame.clear();
    PresentTo(frame);
    if (!frame.empty()) WriteHostTerminal(frame);
}

// Moves kept terminal bytes through the filter into `ready`.
void FilterPending() {
    std::string& pending = host->pending_input;
    HotKeyFilter& filter = host->input_filter;
    size_t offset = 0;
    while (offset < pending.size()) {
        bool hot = false;
        offset += filter.Feed(pending.data() + offset, pending.size() - offset, ready, hot);
    }
    pending.clear();
}

int ReadInput(char* buffer, int size, int timeout_ms) {
    if (size <= 0) return 0;
    const int64_t deadline = MonotonicMs() + (timeout_ms < 0 ? 0 : timeout_ms);
    HotKeyFilter& filter = host->input_filter;
    for (;;) {
        if (host->ending()) return -1;
        FilterPending();
        if (!ready.empty()) {
            const int count = static_cast<int>(ready.size()) < size ? static_cast<int>(ready.size()) : size;
            std::memcpy(buffer, ready.data(), static_cast<size_t>(count));
            ready.erase(0, static_cast<size_t>(count));
            return count;
        }
        // A held ESC goes on to the key decoder as soon as no more bytes are
        // there: the decoder's wait for the rest of a sequence is the only one.
        const bool held = filter.Pending() || AnswerHeld();
        int wait = static_cast<int>(deadline - MonotonicMs());
        if (held) wait = 0;
        if (timeout_ms < 0 && !held) wait = -1;
        if (wait < 0 && timeout_ms >= 0) wait = 0;
        pollfd fds[2] = {{0, POLLIN, 0}, {HostWakeDescriptor(), POLLIN, 0}};
        const int got = poll(fds, 2, wait);
        if (got < 0 && errno != EINTR) return -1;
        if (got > 0 && fds[1].revents != 0) {
            if (host->serve_signals() && resize_handler != nullptr) resize_handler();
            if (host->ending()) return -1;
            if (fds[0].revents == 0) return 0;
        }
        if (got > 0 && fds[0].revents != 0) {
            char bytes[256];
            const ssize_t n = read(0, bytes, sizeof bytes);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return -1;
            if (n > 0) {
                std::string got_bytes(bytes, static_cast<size_t>(n));
                TakeAnswers(got_bytes);  // answers to kivopop's questions are no keys
                host->pending_input += got_bytes;
            }
            continue;
        }
        if (got == 0 && held) {
            host->pending_input += TakeHeldAnswer();
            FilterPending();
            filter.Flush(ready);
            continue;
        }
        if (got <= 0) return 0;
    }
}

bool OutputIsScreen() { return true; }

bool WriteStandardOutput(const std::string& bytes) { return WriteHostTerminal(bytes); }

const ConsoleBackend popup_backend = {
    .Present = Present,
    .ReadInput = ReadInput,
    .NowMs = MonotonicMs,
    .PrinterReady = SpoolerReady,
    .PrinterWrite = SpoolerWrite,
    .PrinterEndJob = SpoolerEndJob,
    .DetectMonitorKind = TerminalMonitorKind,
    .OutputIsScreen = OutputIsScreen,
    .WriteStandardOutput = WriteStandardOutput,
    // Standard output is the terminal: no question goes elsewhere.
    .WriteQuestion = [](const std::string&) {},
    // The pop-up runs no other program on the terminal.
    .SuspendScreen = [] {},
    .ResumeScreen = [] {},
    // The host puts the terminal back after the pop-up.
    .Restore = [] {},
    // Long work reads the terminal on: Escape, the host's signals and the
    // terminal gone stop it.
    .GoOnWorking = InputSaysGoOn,
};
}  // namespace

void InstallPopUpBackend(const PopUpHost& lent) {
    host = &lent;
    ready.clear();
    InstallBackend(popup_backend);
}

void SetPopUpResizeHandler(void (*handler)()) { resize_handler = handler; }
