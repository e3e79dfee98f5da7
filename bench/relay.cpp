// Relaying speed: `cat` of a large text in a pseudo-terminal read as fast as
// possible, run directly, inside kivopop and inside tmux. The time is from
// the start until the last byte has been read and the program has ended;
// medians of alternating runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"

namespace {
using Clock = std::chrono::steady_clock;

// The text: numbered lines of 70 characters ended by LF, as a text file on
// Linux is; made once and kept beside the other benchmarks' files.
std::string PrepareText() {
    long long bytes = 100ll << 20;
    if (const char* size = std::getenv("KIVO_BENCH_RELAY_BYTES")) bytes = std::atoll(size);
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench";
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/RELAY.TXT";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size == bytes) return path;
    std::fprintf(stderr, "bench: writing %lld bytes of text to %s\n", bytes, path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "";
    char line[80];
    for (long long written = 0, n = 1; written < bytes; ++n) {
        int length = std::snprintf(line, sizeof line, "%012lld the quick brown fox jumps over the lazy dog .......\n", n);
        if (written + length > bytes) length = static_cast<int>(bytes - written);
        std::fwrite(line, 1, static_cast<size_t>(length), f);
        written += length;
    }
    std::fclose(f);
    return path;
}

// Runs argv on a new 80 x 25 pseudo-terminal and reads everything; returns
// the milliseconds until its end, or -1 when it did not run.
double TimeRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> words = args;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const auto start = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    static char buffer[1 << 20];
    long long total = 0;
    bool answered = false;
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            // kivopop asks where the cursor is (DSR 6): answered as a terminal would.
            if (!answered && total < 4096 && std::string(buffer, static_cast<size_t>(n)).find("\x1b[6n") != std::string::npos) {
                [[maybe_unused]] const ssize_t w = write(master, "\x1b[1;1R", 6);  // CPR: row 1, column 1
                answered = true;
            }
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO: every program on the terminal has ended
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || total == 0) return -1;
    return ms;
}
}  // namespace

int main() {
    const std::string text = PrepareText();
    if (text.empty()) return 2;
    const std::string kivopop = std::string(KIVO_BIN_DIR) + "/kivopop";
    const std::string socket = "kivo-bench-" + std::to_string(getpid());
    struct Way {
        const char* name;
        std::vector<std::string> argv;
        std::vector<double> ms;
    };
    std::vector<Way> ways = {
        {"direct", {"cat", text}, {}},
        {"kivopop", {kivopop, "cat", text}, {}},
        {"tmux", {"tmux", "-L", socket, "-f", "/dev/null", "new-session", "cat " + text}, {}},
    };
    const int runs = RunCount(5);
    for (int run = 0; run < runs; ++run)
        for (Way& way : ways) {
            const double ms = TimeRun(way.argv);
            if (ms >= 0) way.ms.push_back(ms);
        }
    std::printf("Relaying cat of %s through a pseudo-terminal (median of %d)\n", text.c_str(), runs);
    for (const Way& way : ways) {
        if (way.ms.empty())
            std::printf("  %-8s  did not run\n", way.name);
        else
            std::printf("  %-8s  %8.0f ms\n", way.name, Median(way.ms));
    }
    const double direct = ways[0].ms.empty() ? 0 : Median(ways[0].ms);
    const double host = ways[1].ms.empty() ? 0 : Median(ways[1].ms);
    const double tmux = ways[2].ms.empty() ? 0 : Median(ways[2].ms);
    if (direct > 0 && host > 0) std::printf("  ratio kivopop / direct  %.2f\n", host / direct);
    if (tmux > 0 && host > 0) std::printf("  ratio kivopop / tmux    %.2f\n", host / tmux);
    return direct > 0 && host > 0 ? 0 : 1;
}
