// Raw mode as both terminal backends set it, the window size of a real
// pseudo-terminal with the size a backend takes when it reads as nothing,
// and the terminal put back before a signal ends the program.
#include "backends/raw_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {
// Settings that raw mode has to change in every flag word. ICRNL, OPOST, CS7 with PARENB, ICANON
// and a VMIN of 4 all differ from what cfmakeraw leaves, so a step left out shows up in the
// comparisons.
termios Cooked() {
    termios modes{};
    modes.c_iflag = ICRNL | IXON | BRKINT | IMAXBEL | IUTF8;
    modes.c_oflag = OPOST | ONLCR;
    modes.c_cflag = CS7 | PARENB | CREAD;
    modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL;
    modes.c_cc[VINTR] = 3;
    modes.c_cc[VQUIT] = 28;
    modes.c_cc[VSUSP] = 26;
    modes.c_cc[VMIN] = 4;
    modes.c_cc[VTIME] = 2;
    return modes;
}

// Compares the four flag words and the control characters only; line speeds take no part.
bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(RawMode, WithoutSignalKeysItIsTheCLibrarysRawMode) {
    termios expected = Cooked();
    cfmakeraw(&expected);
    EXPECT_TRUE(SameModes(RawModes(Cooked(), false), expected));
}

TEST(RawMode, WithSignalKeysCtrlCAndCtrlZStillSignalAndCtrlBackslashIsAKey) {
    const termios raw = RawModes(Cooked(), true);
    termios expected = Cooked();
    cfmakeraw(&expected);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    // cfmakeraw clears ISIG, so that bit is masked out here and every other local flag must still
    // match.
    EXPECT_EQ(raw.c_lflag & ~static_cast<tcflag_t>(ISIG), expected.c_lflag);
    EXPECT_EQ(raw.c_iflag, expected.c_iflag);
    EXPECT_EQ(raw.c_oflag, expected.c_oflag);
    EXPECT_EQ(raw.c_cflag, expected.c_cflag);
    // With ISIG left on, Ctrl-Backslash would raise SIGQUIT; disabling its slot lets byte 28
    // arrive as a key.
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
    EXPECT_EQ(raw.c_cc[VSUSP], 26);
    // A read waits for one byte and no timer runs, whatever the 4 and 2 in Cooked said.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(RawMode, WindowSizeOfAPseudoTerminalOrTheBackendsOwn) {
    struct Case {
        const char* what;
        unsigned short rows, columns;
        WindowSize expected;
    };
    const Case cases[] = {
        {"80 x 24", 24, 80, {24, 80}},
        {"80 x 25", 25, 80, {25, 80}},
        {"larger", 50, 132, {50, 132}},
        {"smaller", 10, 40, {10, 40}},
        {"never set: the backend's own", 0, 0, {25, 80}},
        {"no rows: the backend's own", 0, 80, {25, 80}},
    };
    for (const Case& c : cases) {
        int master = -1, slave = -1;
        winsize size{};
        size.ws_row = c.rows;
        size.ws_col = c.columns;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        const WindowSize got = TerminalWindowSize(slave, {25, 80});
        EXPECT_EQ(got.rows, c.expected.rows) << c.what;
        EXPECT_EQ(got.columns, c.expected.columns) << c.what;
        close(master);
        close(slave);
    }
    // Descriptor -1 cannot be asked for a size. The fallback has 24 rows here, not the 25 of the
    // loop, which shows that the caller's value comes back.
    const WindowSize none = TerminalWindowSize(-1, {24, 80});
    EXPECT_EQ(none.rows, 24);
    EXPECT_EQ(none.columns, 80);
}

// PutBack takes no arguments, so the pipe reaches it through this global. It is set after the
// fork, in the child's copy only.
int put_back_pipe = -1;

// Runs while a signal is being handled, so it keeps to write, which is async-signal-safe.
void PutBack() {
    const char byte = 'p';
    [[maybe_unused]] const ssize_t n = write(put_back_pipe, &byte, 1);
}

// In a child: the put-back runs, then the signal ends the child as it would
// have, for a listed signal and for a real-time one.
TEST(RawMode, ThePutBackRunsBeforeTheSignalEndsTheProgram) {
    // SIGRTMIN + 1 is not listed, yet the same call must cover it too.
    const int listed[] = {SIGTERM, SIGHUP};
    for (const int signal_number : {SIGTERM, SIGHUP, static_cast<int>(SIGRTMIN + 1)}) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            put_back_pipe = pipe_ends[1];
            PutBackOnSignals(listed, 2, true, PutBack);
            raise(signal_number);
            _exit(0);  // not reached: the signal ends the child
        }
        // With the parent's write end closed, the read below returns 0 instead of blocking if the
        // child wrote nothing.
        close(pipe_ends[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        char byte = 0;
        EXPECT_EQ(read(pipe_ends[0], &byte, 1), 1) << signal_number;
        EXPECT_EQ(byte, 'p') << signal_number;
        EXPECT_TRUE(WIFSIGNALED(status)) << signal_number;
        // WTERMSIG means something only after WIFSIGNALED; otherwise 0 makes the comparison fail.
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal_number);
        close(pipe_ends[0]);
    }
}
}  // namespace
