// The system print spooler through its standard clients: lpstat tells
// whether the scheduler runs and the destination takes jobs (answering
// within a second), and one lp per job reads the printed lines from a pipe.
#include "spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monotonic_clock.h"

extern char** environ;

namespace {
pid_t job_pid = -1;
int job_pipe = -1;

// LPDEST, else PRINTER, else null for the spooler's default destination.
const char* Destination() {
    const char* name = getenv("LPDEST");
    if (!name || !*name) name = getenv("PRINTER");
    return name && *name ? name : nullptr;
}

// Our environment for a client, with its messages in the C locale so that
// its answers can be read. The caller frees the array (not the strings).
char** ClientEnvironment() {
    size_t count = 0;
    while (environ[count]) ++count;
    char** client = static_cast<char**>(std::malloc((count + 2) * sizeof(char*)));
    if (!client) return nullptr;
    static char c_locale[] = "LC_ALL=C";
    size_t kept = 0;
    client[kept++] = c_locale;
    for (size_t i = 0; i < count; ++i)
        if (std::strncmp(environ[i], "LC_ALL=", 7) != 0 && std::strncmp(environ[i], "LANGUAGE=", 9) != 0)
            client[kept++] = environ[i];
    client[kept] = nullptr;
    return client;
}

// Starts a client with standard input from in_fd (or /dev/null when -1),
// standard output into out_fd (or /dev/null) and standard error discarded.
pid_t StartClient(const char* const* argv, int in_fd, int out_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // we ignore it; the client must not
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    char** environment = ClientEnvironment();
    int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv),
                              environment ? environment : environ);
    std::free(environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Waits for a child until the deadline; kills it when it is not done by then.
// True when it ended by itself with status 0.
bool WaitClient(pid_t pid, int64_t deadline) {
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        if (MonotonicMs() >= deadline) break;
        poll(nullptr, 0, 5);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// Runs a client and collects what it writes (as much as fits in `output`,
// NUL-terminated after `used` bytes already there), all by the deadline.
bool RunClient(const char* const* argv, char* output, size_t used, size_t size, int64_t deadline) {
    output[used] = '\0';
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = StartClient(argv, -1, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    char chunk[512];
    for (;;) {
        int64_t left = deadline - MonotonicMs();
        if (left <= 0) break;
        pollfd ready = {fds[0], POLLIN, 0};
        int events = poll(&ready, 1, static_cast<int>(left));
        if (events < 0 && errno == EINTR) continue;
        if (events <= 0) break;
        ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size_t take = static_cast<size_t>(got);
        if (take > size - 1 - used) take = size - 1 - used;
        std::memcpy(output + used, chunk, take);
        used += take;
        output[used] = '\0';
    }
    close(fds[0]);
    return WaitClient(pid, deadline);
}

// Whether a line of the answer starts with the two parts joined.
bool HasLine(const char* answer, const char* first, const char* second) {
    char line[320];
    snprintf(line, sizeof line, "\n%s%s", first, second);
    return std::strstr(answer, line) != nullptr;
}
}  // namespace

bool SpoolerReady() {
    int64_t deadline = MonotonicMs() + 900;
    char answer[4096];
    char destination[256];
    const char* named = Destination();
    if (named) {
        snprintf(destination, sizeof destination, "%s", named);
    } else {
        const char* ask_default[] = {"lpstat", "-d", nullptr};
        if (!RunClient(ask_default, answer, 0, sizeof answer, deadline)) return false;
        // "system default destination: NAME"
        const char* at = std::strstr(answer, "destination: ");
        if (!at) return false;
        snprintf(destination, sizeof destination, "%s", at + 13);
    }
    destination[std::strcspn(destination, "/ \n")] = '\0';  // without an instance
    if (!destination[0]) return false;
    const char* ask[] = {"lpstat", "-r", "-a", destination, "-p", destination, nullptr};
    answer[0] = '\n';
    if (!RunClient(ask, answer, 1, sizeof answer, deadline)) return false;
    char printer_line[300];
    snprintf(printer_line, sizeof printer_line, "printer %s", destination);
    return HasLine(answer, "scheduler is running", "") && HasLine(answer, destination, " accepting requests") &&
           !HasLine(answer, printer_line, " disabled");
}

bool SpoolerWrite(const std::string& bytes) {
    if (job_pid < 0) {
        signal(SIGPIPE, SIG_IGN);  // a spooler that goes away fails the write only
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        const char* destination = Destination();
        const char* argv[] = {"lp", "-s", "-o", "raw", destination ? "-d" : nullptr, destination, nullptr};
        job_pid = StartClient(argv, fds[0], -1);
        close(fds[0]);
        if (job_pid < 0) {
            close(fds[1]);
            return false;
        }
        job_pipe = fds[1];
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(job_pipe, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

void SpoolerEndJob() {
    if (job_pipe >= 0) close(job_pipe);
    job_pipe = -1;
    if (job_pid > 0) WaitClient(job_pid, MonotonicMs() + 10000);
    job_pid = -1;
}
