// The system print spooler through its standard clients: lpstat tells
// whether the scheduler runs and the destination takes jobs (answering
// within a second); a feeder in the background hands each job to lp,
// within a limit of minutes.
#include "backends/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "lasting.h"
#include "printer.h"
#include "utf8_rows.h"
#include "backends/monotonic_clock.h"

extern char** environ;

int64_t SpoolerFeedLimitMs = 10 * 60 * 1000;

namespace {
// The lines of the print run, each ended by CR LF.
constinit Lasting<std::string> job_lines;
std::string& job = job_lines.value;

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
// The child makes only system calls between fork and exec.
pid_t StartClient(const char* const* argv, int in_fd, int out_fd) {
    char** environment = ClientEnvironment();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(in_fd >= 0 ? in_fd : null_fd, 0);
        dup2(out_fd >= 0 ? out_fd : null_fd, 1);
        dup2(null_fd, 2);
        signal(SIGPIPE, SIG_DFL);  // we ignore it; the client must not
        if (environment) environ = environment;  // the child's own copy of the variable
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    std::free(environment);
    return pid;
}

// Waits for a child until the deadline; kills it when it is not done by then.
// True when it ended by itself with status 0. It looks every 5 ms, or, for
// a long wait, every 5 ms at first and then less often, up to every
// `longest_pause_ms`.
bool WaitClient(pid_t pid, int64_t deadline, int longest_pause_ms = 5) {
    int status = 0;
    int pause_ms = 5;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        if (MonotonicMs() >= deadline) break;
        poll(nullptr, 0, pause_ms);
        if (pause_ms < longest_pause_ms) pause_ms = pause_ms * 2 < longest_pause_ms ? pause_ms * 2 : longest_pause_ms;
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

// out = the text, cut to its size.
void CopyCut(char* out, size_t size, const char* text) {
    size_t used = 0;
    for (; text[used] != '\0' && used + 1 < size; ++used) out[used] = text[used];
    out[used] = '\0';
}

// Whether a line of the answer after its first starts with the three
// parts in turn.
bool HasLine(const char* answer, const char* first, const char* second, const char* third = "") {
    for (const char* line = answer; (line = std::strchr(line, '\n')) != nullptr;) {
        const char* at = ++line;
        bool same = true;
        for (const char* part : {first, second, third})
            for (; same && *part != '\0'; ++part) same = *at++ == *part;
        if (same) return true;
    }
    return false;
}

// Whether lpoptions lists `raw` as set for the destination (as
// `lpoptions -p NAME -o raw` sets it): the user wants the document's bytes
// to reach the printer unchanged.
bool RawWanted(const char* options) {
    const char* at = std::strstr(options, "raw=true");
    return at != nullptr && (at == options || at[-1] == ' ');
}

// One lp run with the bytes on its standard input, by the deadline: an lp
// that has not read them all or not ended by then is killed. True when lp
// took the job.
bool Submit(const char* format_option, const std::string& bytes, int64_t deadline) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const char* destination = Destination();
    const char* argv[] = {"lp", "-s", "-o", format_option, destination ? "-d" : nullptr, destination, nullptr};
    const pid_t pid = StartClient(argv, fds[0], -1);
    close(fds[0]);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);  // a full pipe waits in poll, within the deadline
    size_t done = 0;
    while (pid > 0 && done < bytes.size()) {
        const int64_t left = deadline - MonotonicMs();
        if (left <= 0) break;
        pollfd writable = {fds[1], POLLOUT, 0};
        const int ready = poll(&writable, 1, left < 1000 ? static_cast<int>(left) : 1000);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t put = write(fds[1], bytes.data() + done, bytes.size() - done);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    close(fds[1]);
    return pid > 0 && WaitClient(pid, deadline, 200) && done == bytes.size();
}

// The feeder: a copy of the program that only prints. The job goes as text
// for the spooler to convert for its printer, the PC glyphs as UTF-8; a
// queue that takes only raw jobs, or a user who set `raw` for it, gets the
// bytes unchanged.
[[noreturn]] void FeedJob(const std::string& bytes) {
    const int64_t deadline = MonotonicMs() + SpoolerFeedLimitMs;
    // The terminal is not the feeder's: with descriptors 0 to 2 on /dev/null
    // nothing it inherited (the handlers that put the terminal back) can
    // reach the terminal, and in its own session no key sends it a signal.
    // It keeps nothing else open either (a pseudo-terminal, the document),
    // so that a slow lp holds on to nothing of the program's.
    const int null_fd = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    signal(SIGPIPE, SIG_IGN);  // an lp that goes away fails the write only
    char options[4096];
    const char* destination = Destination();
    const char* ask[] = {"lpoptions", destination ? "-p" : nullptr, destination, nullptr};
    const int64_t asked_by = MonotonicMs() + 30000;
    const bool raw = RunClient(ask, options, 0, sizeof options, asked_by < deadline ? asked_by : deadline) &&
                     RawWanted(options);
    if (!raw) {
        std::string text;
        if (PrintedTextIsUtf8) {
            // Each line (ended by CR LF) as the screen shows its row.
            for (size_t at = 0, end; at < bytes.size(); at = end + 2) {
                for (end = at; end + 1 < bytes.size() && (bytes[end] != '\r' || bytes[end + 1] != '\n');) ++end;
                if (end + 1 >= bytes.size()) end = bytes.size();
                AppendUtf8RowText(text, bytes.data() + at, end - at);
                if (end < bytes.size()) text += "\r\n";
            }
        } else {
            for (char byte : bytes) {
                if (byte == '\r' || byte == '\n')
                    text += byte;
                else
                    AppendCp437AsUtf8(text, static_cast<uint8_t>(byte));
            }
        }
        if (Submit("document-format=text/plain", text, deadline)) _exit(0);
    }
    if (MonotonicMs() < deadline) Submit("raw", bytes, deadline);
    _exit(0);
}
}  // namespace

bool SpoolerReady() {
    int64_t deadline = MonotonicMs() + 900;
    char answer[4096];
    char destination[256];
    const char* named = Destination();
    if (named) {
        CopyCut(destination, sizeof destination, named);
    } else {
        const char* ask_default[] = {"lpstat", "-d", nullptr};
        if (!RunClient(ask_default, answer, 0, sizeof answer, deadline)) return false;
        // "system default destination: NAME"
        const char* at = std::strstr(answer, "destination: ");
        if (!at) return false;
        CopyCut(destination, sizeof destination, at + 13);
    }
    destination[std::strcspn(destination, "/ \n")] = '\0';  // without an instance
    if (!destination[0]) return false;
    const char* ask[] = {"lpstat", "-r", "-a", destination, "-p", destination, nullptr};
    answer[0] = '\n';
    if (!RunClient(ask, answer, 1, sizeof answer, deadline)) return false;
    return HasLine(answer, "scheduler is running", "") && HasLine(answer, destination, " accepting requests") &&
           !HasLine(answer, "printer ", destination, " disabled");
}

// The job's bytes build up here; SpoolerEndJob hands them to a feeder.
bool SpoolerWrite(const std::string& bytes) {
    job += bytes;
    return true;
}

// The reader never waits for lp: a helper process starts the feeder in a
// session of its own and ends at once, so the feeder outlives the reader,
// keeps the job through Ctrl-C and a closed terminal, and is reaped by init.
void SpoolerEndJob() {
    if (job.empty()) return;
    const pid_t helper = fork();
    if (helper == 0) {
        setsid();
        if (fork() == 0) FeedJob(job);
        _exit(0);
    }
    if (helper > 0)
        while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
        }
    job.clear();
}
