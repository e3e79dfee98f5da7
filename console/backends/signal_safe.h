// Pieces the terminal backends (the reader's and kivopop's host) share, all
// safe in a signal handler: every byte written, a handler installed, and the
// pipe through which a handler wakes the poll loop.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// write() of all bytes: goes on after EINTR, waits for room after EAGAIN;
// false on any other failure.
static inline bool WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd pfd{fd, POLLOUT, 0};
            poll(&pfd, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

// Installs a handler with SA_RESTART: interrupted system calls elsewhere go
// on by themselves, while poll() still wakes.
static inline void Catch(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// A pipe, both ends non-blocking and closed on exec; -1 and -1 when none.
static inline void OpenWakePipe(int (&wake_pipe)[2]) {
    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    } else {
        wake_pipe[0] = wake_pipe[1] = -1;
    }
}

// One byte into the pipe (nothing when it is not open); errno is kept.
static inline void WakeThrough(const int wake_pipe[2]) {
    if (wake_pipe[1] < 0) return;
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

// Reads away every byte waiting in the pipe.
static inline void DrainWakePipe(const int wake_pipe[2]) {
    char drain[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
}
