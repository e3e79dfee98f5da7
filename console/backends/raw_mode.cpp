// Raw mode as cfmakeraw makes it (spelled out, for the stub's C library),
// TIOCGWINSZ, and one handler for the signals that end the program.
#include "backends/raw_mode.h"

#include <signal.h>
#include <sys/ioctl.h>

#include "backends/signal_safe.h"

namespace {
// Shared by every signal caught here: OnEndingSignal reads it on arrival, and each PutBackOn call
// replaces it for signals installed earlier too.
void (*put_back_action)() = nullptr;

void OnEndingSignal(int signal_number) {
    if (put_back_action != nullptr) put_back_action();
    // Without this reset the raised signal would come back to this handler instead of ending the
    // program.
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered with the default action once we return
}
}  // namespace

termios RawModes(const termios& found, bool signal_keys) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    if (!signal_keys) raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    // CSIZE is a mask of several bits, so it is cleared before CS8 is set.
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // ISIG stays on here, so the quit character is disabled to let its key through as a byte.
    if (signal_keys) raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    return raw;
}

WindowSize TerminalWindowSize(int fd, WindowSize otherwise) {
    winsize size{};
    // The call can succeed with 0 rows or columns; that also yields the fallback.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) return {size.ws_row, size.ws_col};
    return otherwise;
}

void PutBackOn(int signal_number, void (*put_back)()) {
    // Stored before the handler is installed, so a signal arriving at once already finds it.
    put_back_action = put_back;
    Catch(signal_number, OnEndingSignal);
}

void PutBackOnRealTimeSignals(void (*put_back)()) {
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) PutBackOn(signal_number, put_back);
}

void PutBackOnSignals(const int* signals, size_t count, bool real_time, void (*put_back)()) {
    put_back_action = put_back;
    for (size_t index = 0; index < count; ++index) PutBackOn(signals[index], put_back);
    if (real_time) PutBackOnRealTimeSignals(put_back);
}
