// Relaying speed: `cat` of a large text in a pseudo-terminal read as fast as
// possible, run directly, inside the bare relay (bench_bare_relay, the floor
// for any relay), inside kivopop and inside tmux. The time is from the start
// until the last byte has been read and the program has ended; medians of
// alternating runs. `bench_relay once WAY` runs one way once (direct, bare,
// kivopop, tmux; colour for the coloured text, utf8 for the UTF-8 one), for
// timing whole processes from outside; a kivopop at another path may be
// named after the text's kind (plain, colour or utf8), for pairs of two
// builds. `bench_relay rounds N KIND [KIVOPOP ...]` runs the bare relay and
// each kivopop once a round, in a shuffled order, N rounds, and gives the
// median of each round's ratio to the bare relay, in time and in the relay's
// own processor time: runs on a shared machine drift together within a
// round far less than from one series to the next.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"

namespace {
using Clock = std::chrono::steady_clock;

enum class Kind { Plain, Colour, Utf8 };

Kind KindNamed(const std::string& name) {
    return name == "colour" ? Kind::Colour : name == "utf8" ? Kind::Utf8 : Kind::Plain;
}

// The text: numbered lines of 70 characters ended by LF, as a text file on
// Linux is; made once and kept beside the other benchmarks' files.
// Colour: every line starts with a colour and ends with the plain pen, as
// the output of ls --color or a compiler's is. UTF-8: every line holds
// accented letters, Cyrillic, wide characters (CJK, two columns each) and
// a combining mark, as a UTF-8 text in several scripts does (68 columns,
// 96 bytes).
std::string PrepareText(Kind kind) {
    long long bytes = 100ll << 20;
    if (const char* size = std::getenv("KIVO_BENCH_RELAY_BYTES")) bytes = std::atoll(size);
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench";
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + (kind == Kind::Colour ? "/RELAY-COLOUR.TXT" : kind == Kind::Utf8 ? "/RELAY-UTF8.TXT" : "/RELAY.TXT");
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size == bytes) return path;
    std::fprintf(stderr, "bench: writing %lld bytes of text to %s\n", bytes, path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "";
    char line[160];
    for (long long written = 0, n = 1; written < bytes; ++n) {
        int length = 0;
        switch (kind) {
        case Kind::Colour:  // SGR: a colour, then plain
            length = std::snprintf(line, sizeof line, "\x1b[3%dm%012lld the quick brown fox jumps over the lazy dog\x1b[m\n",
                                   static_cast<int>(n % 7 + 1), n);
            break;
        case Kind::Utf8:
            length = std::snprintf(line, sizeof line,
                                   "%012lld \u00fcber \u0444\u0443\u0433\u0430 caf\u00e9 "
                                   "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 "
                                   "\u0421\u0442\u0440\u043e\u043a\u0430 e\u0301t\u00e9 \u00e0 la cr\u00e8me \u2713\n",
                                   n);
            break;
        case Kind::Plain:
            length = std::snprintf(line, sizeof line, "%012lld the quick brown fox jumps over the lazy dog .......\n", n);
            break;
        }
        if (written + length > bytes) length = static_cast<int>(bytes - written);
        std::fwrite(line, 1, static_cast<size_t>(length), f);
        written += length;
    }
    std::fclose(f);
    return path;
}

// The processor time a process that has ended but is not yet reaped spent,
// in milliseconds (its own, not its children's); -1 when unknown.
double ProcessorMs(pid_t pid) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) return -1;
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (file == nullptr) return -1;
    unsigned long long ns = 0;
    const bool read = std::fscanf(file, "%llu", &ns) == 1;
    std::fclose(file);
    return read ? static_cast<double>(ns) / 1e6 : -1;
}

// Runs argv on a new 80 x 25 pseudo-terminal and reads everything; returns
// the milliseconds until its end, or -1 when it did not run. On `core`
// when one is given; its own processor time into `processor_ms` if asked.
double TimeRun(const std::vector<std::string>& args, int core = -1, double* processor_ms = nullptr) {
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
        if (core >= 0) {
            cpu_set_t cores;
            CPU_ZERO(&cores);
            CPU_SET(core, &cores);
            sched_setaffinity(0, sizeof cores, &cores);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    static char buffer[1 << 20];
    long long total = 0;
    bool answered = false;
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            // kivopop asks where the cursor is (DSR 6) and, last, for the
            // device attributes (DA1), whose answer ends its wait: both are
            // answered as a terminal would (the others it leaves unanswered,
            // as a terminal that does not know them).
            if (!answered && total < 4096 && std::string(buffer, static_cast<size_t>(n)).find("\x1b[6n") != std::string::npos) {
                constexpr char Answers[] = "\x1b[1;1R\x1b[?62;c";  // CPR: row 1, column 1; DA1: a VT220
                [[maybe_unused]] const ssize_t w = write(master, Answers, sizeof Answers - 1);
                answered = true;
            }
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO: every program on the terminal has ended
    }
    if (processor_ms != nullptr) *processor_ms = ProcessorMs(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || total == 0) return -1;
    return ms;
}

struct Way {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

std::vector<Way> Ways(const std::string& text, const std::string& kivopop = std::string(KIVO_BIN_DIR) + "/kivopop") {
    const std::string bare = std::string(KIVO_BIN_DIR) + "/bench_bare_relay";
    const std::string socket = "kivo-bench-" + std::to_string(getpid());
    return {
        {"direct", {"cat", text}, {}},
        {"bare", {bare, "cat", text}, {}},
        {"kivopop", {kivopop, "cat", text}, {}},
        {"tmux", {"tmux", "-L", socket, "-f", "/dev/null", "new-session", "cat " + text}, {}},
    };
}

// The way of that name (direct, bare, kivopop, tmux), nullptr for none.
const Way* WayNamed(const std::vector<Way>& ways, const std::string& name) {
    for (const Way& way : ways)
        if (way.name == name) return &way;
    return nullptr;
}

double MedianOf(const Way& way) { return way.ms.empty() ? 0 : Median(way.ms); }

// One series over one text: the ways in turn, run after run.
bool Series(const std::string& text, const char* what) {
    std::vector<Way> ways = Ways(text);
    const int runs = RunCount(5);
    for (int run = 0; run < runs; ++run)
        for (Way& way : ways) {
            const double ms = TimeRun(way.argv);
            if (ms >= 0) way.ms.push_back(ms);
        }
    std::printf("Relaying cat of %s (%s) through a pseudo-terminal (median of %d)\n", text.c_str(), what, runs);
    for (const Way& way : ways) {
        if (way.ms.empty())
            std::printf("  %-8s  did not run\n", way.name);
        else
            std::printf("  %-8s  %8.0f ms\n", way.name, Median(way.ms));
    }
    const double direct = MedianOf(ways[0]), bare = MedianOf(ways[1]), host = MedianOf(ways[2]),
                 tmux = MedianOf(ways[3]);
    if (direct > 0 && host > 0) std::printf("  ratio kivopop / direct  %.2f\n", host / direct);
    if (bare > 0 && host > 0) std::printf("  ratio kivopop / bare    %.2f\n", host / bare);
    if (tmux > 0 && host > 0) std::printf("  ratio kivopop / tmux    %.2f\n", host / tmux);
    return direct > 0 && host > 0;
}

// Rounds of the bare relay and the kivopops named (this build's when none):
// every way once a round in a shuffled order; the medians of the times and
// of each round's ratio to the bare relay's, for the whole run and for the
// relaying process's own processor time. KIVO_BENCH_CORES=R,L,C gives the
// reader, the relay and cat a core each, off the scheduler's choices.
int Rounds(int rounds, const std::string& text, std::vector<std::string> kivopops) {
    if (kivopops.empty()) kivopops.push_back(std::string(KIVO_BIN_DIR) + "/kivopop");
    std::vector<Way> ways = {*WayNamed(Ways(text), "bare")};  // the bare relay first
    for (const std::string& kivopop : kivopops) ways.push_back(*WayNamed(Ways(text, kivopop), "kivopop"));
    int reader = -1, relay = -1, writer = -1;
    if (const char* cores = std::getenv("KIVO_BENCH_CORES")) {
        if (std::sscanf(cores, "%d,%d,%d", &reader, &relay, &writer) != 3) return 2;
        cpu_set_t own;
        CPU_ZERO(&own);
        CPU_SET(reader, &own);
        sched_setaffinity(0, sizeof own, &own);
        for (Way& way : ways) way.argv.insert(way.argv.begin() + 1, {"taskset", "-c", std::to_string(writer)});
    }
    std::vector<size_t> order(ways.size());
    for (size_t index = 0; index < order.size(); ++index) order[index] = index;
    std::mt19937 random(std::random_device{}());
    std::vector<std::vector<double>> ratios(ways.size()), processor(ways.size()), processor_ratios(ways.size());
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        std::vector<double> ms(ways.size(), -1), cpu(ways.size(), -1);
        for (const size_t index : order) ms[index] = TimeRun(ways[index].argv, relay, &cpu[index]);
        if (ms[0] <= 0 || cpu[0] <= 0) continue;
        for (size_t index = 0; index < ways.size(); ++index) {
            if (ms[index] < 0 || cpu[index] < 0) continue;
            ways[index].ms.push_back(ms[index]);
            ratios[index].push_back(ms[index] / ms[0]);
            processor[index].push_back(cpu[index]);
            processor_ratios[index].push_back(cpu[index] / cpu[0]);
        }
    }
    std::printf("Relaying cat of %s, %d rounds, every way once a round in a shuffled order%s\n", text.c_str(), rounds,
                relay >= 0 ? ", a core each" : "");
    std::printf("  %-40s %8s %8s %9s %9s\n", "", "ms", "x bare", "relay ms", "x bare");
    for (size_t index = 0; index < ways.size(); ++index) {
        const std::string name = index == 0 ? "bare relay" : kivopops[index - 1];
        if (ways[index].ms.empty()) {
            std::printf("  %s  did not run\n", name.c_str());
            continue;
        }
        std::printf("  %-40s %8.0f %8.3f %9.0f %9.3f\n", name.c_str(), Median(ways[index].ms), Median(ratios[index]),
                    Median(processor[index]), Median(processor_ratios[index]));
    }
    std::printf("  (x bare: the median of the rounds' ratios; relay ms: the relaying process's own processor time)\n");
    return ways[0].ms.empty() ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && argc <= 5 && std::string(argv[1]) == "once") {
        const std::string text = PrepareText(KindNamed(argc >= 4 ? argv[3] : "plain"));
        const std::vector<Way> ways = argc == 5 ? Ways(text, argv[4]) : Ways(text);
        const Way* way = WayNamed(ways, argv[2]);
        if (way == nullptr) return 2;
        return TimeRun(way->argv) >= 0 ? 0 : 1;
    }
    if (argc >= 4 && std::string(argv[1]) == "rounds") {
        const int rounds = std::atoi(argv[2]);
        if (rounds < 1) return 2;
        return Rounds(rounds, PrepareText(KindNamed(argv[3])), std::vector<std::string>(argv + 4, argv + argc));
    }
    const std::string plain = PrepareText(Kind::Plain), colour = PrepareText(Kind::Colour), utf8 = PrepareText(Kind::Utf8);
    if (plain.empty() || colour.empty() || utf8.empty()) return 2;
    const bool plain_ran = Series(plain, "plain");
    std::printf("\n");
    const bool colour_ran = Series(colour, "colour");
    std::printf("\n");
    const bool utf8_ran = Series(utf8, "UTF-8");
    return plain_ran && colour_ran && utf8_ran ? 0 : 1;
}
