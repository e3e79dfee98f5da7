/* The floor for any relay, the reference kivopop's relaying is measured
 * against: a command on a pseudo-terminal of its own at the terminal's
 * size, bytes both ways through one poll() loop and nothing else (no
 * model of the screen, no filter on the keys).
 *   bench_bare_relay COMMAND [ARG ...]   exits with the command's status */
#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static int write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    struct winsize size = {25, 80, 0, 0};
    ioctl(0, TIOCGWINSZ, &size);
    struct termios saved;
    const int tty = tcgetattr(0, &saved) == 0;
    int master = -1;
    const pid_t pid = forkpty(&master, NULL, tty ? &saved : NULL, &size);
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (tty) {
        struct termios raw = saved;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    static char buffer[1 << 16];
    int input_open = 1;
    for (;;) {
        struct pollfd fds[2] = {{input_open ? 0 : -1, POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n > 0) write_all(master, buffer, (size_t)n);
            else if (n == 0 || errno != EINTR) input_open = 0;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                if (!write_all(1, buffer, (size_t)n)) break;
            } else if (n == 0 || errno != EINTR) {
                break; /* EIO: every program on the terminal has ended */
            }
        }
    }
    if (tty) tcsetattr(0, TCSANOW, &saved);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
