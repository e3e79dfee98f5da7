// The child on its pseudo-terminal: forkpty, the command run with the
// marker, waitpid without waiting, the window size by TIOCSWINSZ.
#include "child_process.h"

#include <fcntl.h>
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

#include "second_copy.h"

namespace {
// Stays -1 until forkpty fills it and goes back to -1 on close; ResizeChild and CloseChildMaster
// test for that before they use it.
int master = -1;
pid_t child = -1;
bool child_ended = false;
bool child_stopped = false;  // stopped, and kivopop has not stopped with it yet
int child_status = 0;

winsize WindowSize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    return size;
}

// In the child: the command (or the shell) with the marker of this copy.
[[noreturn]] void RunCommand(const std::vector<std::string>& command, const std::string& marker) {
    // Set before execvp, which hands on the current environment; the 1 replaces a marker inherited
    // from an outer copy.
    setenv(MarkerName, marker.c_str(), 1);
    std::vector<std::string> words = command;
    if (words.empty()) {
        const char* shell = std::getenv("SHELL");
        words.emplace_back(shell != nullptr && *shell != '\0' ? shell : "/bin/sh");
    }
    std::vector<char*> argv;
    // The pointers lead into words, so words must not change between here and execvp.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "kivopop: cannot start %s: %s\r\n", argv[0], std::strerror(errno));
    // Reached only when execvp failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent; 127 is the shells' status for a command not found.
    _exit(127);
}
}  // namespace

bool StartChild(const std::vector<std::string>& command, int rows, int columns, const void* modes) {
    winsize size = WindowSize(rows, columns);
    char name[256] = {};
    termios found{};
    if (modes != nullptr) std::memcpy(&found, modes, sizeof found);
    // Taken before the fork: in the child, getpid would give the child's own number.
    const pid_t own_pid = getpid();
    child = forkpty(&master, name, modes != nullptr ? &found : nullptr, &size);
    if (child < 0) {
        std::fprintf(stderr, "kivopop: no pseudo-terminal: %s\n", std::strerror(errno));
        return false;
    }
    if (child == 0) RunCommand(command, MarkerValue(own_pid, name));
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    return true;
}

int ChildMaster() { return master; }

pid_t ChildProcess() { return child; }

void ReapChild() {
    if (child_ended || child <= 0) return;
    int status = 0;
    // WNOHANG gives 0 when nothing changed and WUNTRACED reports stops too; 0 or an error leaves
    // the state as it was.
    const pid_t reaped = waitpid(child, &status, WNOHANG | WUNTRACED);
    if (reaped != child) return;
    if (WIFSTOPPED(status)) {
        child_stopped = true;
    } else if (WIFEXITED(status)) {
        child_ended = true;
        child_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        child_ended = true;
        // A child killed by SIGKILL (9) gives 137, as shells report it.
        child_status = 128 + WTERMSIG(status);
    }
}

bool ChildEnded() { return child_ended; }

bool TakeChildStop() {
    const bool stopped = child_stopped;
    child_stopped = false;
    return stopped;
}

void ContinueChild() {
    // Once the child is reaped its number may belong to another process, so no signal goes out
    // after that.
    if (child > 0 && !child_ended) kill(child, SIGCONT);
}

int ChildStatus() { return child_status; }

void ResizeChild(int rows, int columns) {
    const winsize size = WindowSize(rows, columns);
    if (master >= 0) ioctl(master, TIOCSWINSZ, &size);  // the child's group gets SIGWINCH
}

void HangUpChild() {
    CloseChildMaster();
    kill(child, SIGHUP);
}

void AwaitChildEnd(int timeout_ms) {
    constexpr int StepMs = 10;
    for (int waited = 0; !child_ended && child > 0; waited += StepMs) {
        // Looked at before the time is checked, so a timeout of 0 still reaps once; 30 looks at
        // about 0, 10, 20 and 30 ms.
        ReapChild();
        if (child_ended || waited >= timeout_ms) break;
        usleep(StepMs * 1000);
    }
}

void CloseChildMaster() {
    if (master >= 0) close(master);
    // Makes a second close do nothing, rather than close a descriptor that has since reused the
    // number.
    master = -1;
}
