// Checks of the reader stub's small C library, linked on it alone as the
// stub is (no test framework: that needs the system's C library). Each
// failed check prints its line; the exit status is the number of failures.
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {
int failures = 0;

// A failed check is counted and printed, but the run goes on, so code after a failure still
// executes with whatever state the failure left.
void Check(bool ok, int line, const char* what) {
    if (ok) return;
    ++failures;
    char message[160];
    const int length = snprintf(message, sizeof message, "stub_libc_test.cpp:%d: %s\n", line, what);
    write(2, message, static_cast<size_t>(length));
}
// The condition is evaluated once, as a function argument, so checks may hold calls with side
// effects such as read or sigaction. Its source text becomes the printed message.
#define CHECK(condition) Check((condition), __LINE__, #condition)

// A fixed start value gives the same sequence of sizes and choices in each run, so a heap failure
// can be repeated.
unsigned long seed = 12345;
unsigned Random() {
    // The product wraps modulo 2^64. The low bits of such a generator repeat after short periods,
    // so the shift keeps the upper 31 bits; otherwise a test like Random() % 4 would just cycle.
    seed = seed * 6364136223846793005ul + 1442695040888963407ul;
    return static_cast<unsigned>(seed >> 33);
}

// Blocks of many sizes, small and mapped, allocated and freed in a random
// order, keep their contents; realloc keeps them too.
void HeapKeepsEveryBlocksBytes() {
    constexpr int Blocks = 300;
    // Static storage starts zeroed, so each slot begins as null, which the loop below reads as "no
    // block here".
    static char* blocks[Blocks];
    static size_t sizes[Blocks];
    bool intact = true;
    for (int round = 0; round < 20000; ++round) {
        const int i = static_cast<int>(Random() % Blocks);
        if (blocks[i] != nullptr) {
            // Byte k of slot i holds i + k cut to a char: byte 300 of slot 5 is 305 - 256 = 49.
            // Slots with neighbouring numbers differ at the same offset, so a block that overlaps
            // another tends to show up here.
            for (size_t k = 0; k < sizes[i]; ++k) intact = intact && blocks[i][k] == static_cast<char>(i + k);
            if (Random() % 4 == 0) {
                // The added 1 makes even an empty block grow: 0 becomes 1, and 299 becomes 898.
                const size_t grown = sizes[i] * 3 + 1;
                blocks[i] = static_cast<char*>(realloc(blocks[i], grown));
                // Only the old length is compared, because realloc leaves the added tail
                // undefined. The tail is then filled, and sizes[i] changes last since both loops
                // need the old value.
                for (size_t k = 0; k < sizes[i]; ++k) intact = intact && blocks[i][k] == static_cast<char>(i + k);
                for (size_t k = sizes[i]; k < grown; ++k) blocks[i][k] = static_cast<char>(i + k);
                sizes[i] = grown;
            } else {
                free(blocks[i]);
                blocks[i] = nullptr;
            }
        } else {
            // About one block in 64 may reach 299999 bytes; the others stay below 300. A size of 0
            // can be drawn too.
            sizes[i] = Random() % (Random() % 64 == 0 ? 300000 : 300);
            blocks[i] = static_cast<char*>(malloc(sizes[i]));
            // Null is refused even for size 0, which is stricter than the C standard: a null
            // pointer would mark the slot as empty.
            CHECK(blocks[i] != nullptr && reinterpret_cast<unsigned long>(blocks[i]) % 16 == 0);
            for (size_t k = 0; k < sizes[i]; ++k) blocks[i][k] = static_cast<char>(i + k);
        }
    }
    CHECK(intact);
    // Some slots are empty at this point, so this also relies on free accepting null.
    for (char*& block : blocks) free(block), block = nullptr;
    // The heap has just taken back many blocks filled with nonzero bytes, so calloc has to clear
    // reused memory and cannot count on fresh pages.
    char* zeroed = static_cast<char*>(calloc(1000, 3));
    bool zero = zeroed != nullptr;
    for (int k = 0; zero && k < 3000; ++k) zero = zeroed[k] == 0;
    CHECK(zero);
    free(zeroed);
}

// The formatted text and the length snprintf returns, as the system's C
// library gives them.
bool Formats(const char* expected, const char* format, ...) {
    // Expected texts must stay below 96 characters, or the output is cut and the comparison fails.
    char buffer[96];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return std::strcmp(buffer, expected) == 0 && length == static_cast<int>(std::strlen(expected));
}

void FormatsAsTheCLibraryDoes() {
    // A "%s" that arrives as an argument is copied as plain text and not read as a conversion.
    CHECK(Formats("\nlp%s", "\n%s%s", "lp", "%s"));
    CHECK(Formats("printer HP", "printer %s", "HP"));
    CHECK(Formats("[   ab|ab   |a]", "[%5s|%-5s|%.1s]", "ab", "ab", "abc"));
    // The sign counts towards the width, so -42 in %04d gets one zero: -042.
    CHECK(Formats("-42 0042 -042 4294967295", "%d %04d %04d %u", -42, 42, -42, 4294967295u));
    CHECK(Formats("ff FF x %", "%x %X %c %%", 255, 255, 'x'));
    // The smallest long long is written as a subtraction because 9223372036854775808 does not fit
    // the type before the minus is applied.
    CHECK(Formats("9223372036854775807 -9223372036854775808 18446744073709551615", "%ld %lld %zu",
                  9223372036854775807l, -9223372036854775807ll - 1, static_cast<size_t>(-1)));
    // Cut to the buffer, NUL-terminated, the full length returned.
    char small[4];
    CHECK(snprintf(small, sizeof small, "%s", "abcdef") == 6 && std::strcmp(small, "abc") == 0);
    CHECK(snprintf(nullptr, 0, "%d", 12345) == 5);
}

void StringsAndMemory() {
    CHECK(std::strstr("lpstat: printer HP is idle", "printer") != nullptr);
    CHECK(std::strstr("abc", "abd") == nullptr);
    CHECK(std::strstr("abc", "") != nullptr);
    CHECK(std::strcspn("name=value", "=") == 4 && std::strcspn("none", "=") == 4);
    CHECK(std::strcmp("a", "b") < 0 && std::strcmp("b", "a") > 0 && std::strcmp("ab", "ab") == 0);
    CHECK(std::strncmp("abcx", "abcy", 3) == 0 && std::strncmp("ab", "abc", 3) < 0);
    char forward[] = "0123456789";
    // The target overlaps the source from above, so the copy must preserve bytes before
    // overwriting them. A plain ascending byte copy would give 0101010189.
    std::memmove(forward + 2, forward, 6);
    CHECK(std::memcmp(forward, "0101234589", 10) == 0);
    char backward[] = "0123456789";
    // Here the target lies below the source, and a plain descending byte copy would give
    // 6767676789.
    std::memmove(backward, backward + 2, 6);
    CHECK(std::memcmp(backward, "2345676789", 10) == 0);
    CHECK(std::memchr("abc", 'c', 3) != nullptr && std::memchr("abc", 'c', 2) == nullptr);
}

void NumbersAndCopies() {
    // consumed is the offset at which the end pointer must stop. It is 0 when no digits were
    // found, even if a sign was read, as with "-".
    struct Case {
        const char* text;
        int base;
        long value;
        int consumed;
    };
    // Base 0 takes the base from the prefix: "+0x1F" is 31, and "0755" is octal, 7 * 64 + 5 * 8 +
    // 5 = 493.
    const Case cases[] = {
        {"  42x", 10, 42, 4},        {"-17", 10, -17, 3},   {"+0x1F", 0, 31, 5},   {"0755", 0, 493, 4},
        {"ff", 16, 255, 2},          {"z", 36, 35, 1},      {"abc", 10, 0, 0},     {"-", 10, 0, 0},
        {"9223372036854775807", 10, 9223372036854775807l, 19},
    };
    for (const Case& c : cases) {
        char* end = nullptr;
        const long value = strtol(c.text, &end, c.base);
        // Check is called directly so that a failure prints the case's text instead of the same
        // condition for each row.
        Check(value == c.value && end == c.text + c.consumed, __LINE__, c.text);
    }
    errno = 0;
    CHECK(strtol("99999999999999999999", nullptr, 10) == 9223372036854775807l && errno == ERANGE);
    // strtol leaves errno alone on success, so the ERANGE of the previous check has to be cleared
    // first.
    errno = 0;
    // The digits alone exceed the largest long by one, yet the negative value fits and must not be
    // reported as overflow.
    CHECK(strtol("-9223372036854775808", nullptr, 10) == -9223372036854775807l - 1 && errno == 0);
    CHECK(strtoul("4294967296", nullptr, 10) == 4294967296ul && atoi("  -12ab") == -12);
    char* copy = strdup("KIVO.EXE");
    CHECK(copy != nullptr && std::strcmp(copy, "KIVO.EXE") == 0);
    free(copy);
    copy = strndup("KIVO.EXE", 4);
    CHECK(copy != nullptr && std::strcmp(copy, "KIVO") == 0);
    free(copy);
}

void EnvironmentFromTheInitialStack(char** envp) {
    CHECK(environ == envp);
    // The value starts after the first '=', so a later one belongs to it. Whoever starts the test
    // must set this variable to a=b.
    CHECK(getenv("KIVO_STUB_LIBC_TEST") != nullptr && std::strcmp(getenv("KIVO_STUB_LIBC_TEST"), "a=b") == 0);
    // A name that is only the beginning of a set variable's name must not match; this one has to
    // be unset.
    CHECK(getenv("KIVO_STUB_LIBC") == nullptr);
}

volatile sig_atomic_t caught = 0;
void Catch(int number) { caught = number; }

// A handler runs and returns through the restorer; the old action reads back.
void SignalHandlersReturn() {
    struct sigaction action {}, old {};
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    CHECK(sigaction(SIGUSR1, &action, nullptr) == 0);
    // raise returns only after the handler has run, so caught can be read at once.
    CHECK(raise(SIGUSR1) == 0);
    CHECK(caught == SIGUSR1);
    CHECK(sigaction(SIGUSR1, nullptr, &old) == 0 && old.sa_handler == Catch);
    CHECK(signal(SIGUSR1, SIG_IGN) == Catch);
    sigset_t blocked, now;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    CHECK(sigprocmask(SIG_BLOCK, &blocked, nullptr) == 0);
    CHECK(sigprocmask(SIG_BLOCK, nullptr, &now) == 0 && sigismember(&now, SIGUSR2) == 1);
    CHECK(sigprocmask(SIG_UNBLOCK, &blocked, nullptr) == 0);
}

// Gives the exit code, or -1 when the child died by a signal or the wait failed, since status
// starts as -1.
int WaitStatus(pid_t pid) {
    int status = -1;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The spooler client's use: a program from PATH with its input from a pipe
// and its error output to /dev/null; a missing program is the result.
void SpawnRunsAndReports() {
    int feed[2];
    CHECK(pipe(feed) == 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
    // Without this the child would hold a writer of its own input pipe and could never see its
    // end.
    posix_spawn_file_actions_addclose(&actions, feed[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set has no effect unless this flag is set as well.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // Exit code 7 needs each step to work: the line arrives through the pipe, and echo can write
    // to the redirected descriptor 2.
    const char* argv[] = {"sh", "-c", "read line; [ \"$line\" = hello ] && echo no >&2 && exit 7", nullptr};
    pid_t pid = 0;
    CHECK(posix_spawnp(&pid, "sh", &actions, &attributes, const_cast<char* const*>(argv), environ) == 0);
    close(feed[0]);
    CHECK(write(feed[1], "hello\n", 6) == 6);
    close(feed[1]);
    CHECK(pid > 0 && WaitStatus(pid) == 7);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    const char* missing[] = {"kivo-no-such-program", nullptr};
    pid = 0;
    // The failed exec must come back as the return value of the spawn call, not as a child that
    // exits with 127.
    CHECK(posix_spawnp(&pid, "kivo-no-such-program", nullptr, nullptr, const_cast<char* const*>(missing),
                       environ) == ENOENT);
    CHECK(posix_spawn(&pid, "/nonexistent/sh", nullptr, nullptr, const_cast<char* const*>(missing),
                      environ) == ENOENT);
    const char* exits[] = {"/bin/sh", "-c", "exit 3", nullptr};
    CHECK(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(exits), environ) == 0);
    CHECK(WaitStatus(pid) == 3);
}

// Terminal settings round-trip through the kernel's shorter record, on a
// pseudo-terminal; a file is no terminal.
void TerminalSettings() {
    const int master = open("/dev/ptmx", O_RDWR | O_NOCTTY);
    CHECK(master != -1);
    if (master == -1) return;
    int unlock = 0;
    // The terminal side cannot be opened until the lock is set to 0. TIOCGPTPEER then opens it
    // through the master, with no path needed.
    CHECK(ioctl(master, TIOCSPTLCK, &unlock) == 0);
    const int terminal = ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY);
    CHECK(terminal != -1 && isatty(terminal) == 1);
    struct termios settings;
    CHECK(tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO));
    // VMIN and VTIME govern reads only while ICANON is off; 0 and 3 mean a read waits at most 0.3
    // s.
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 3;
    CHECK(tcsetattr(terminal, TCSANOW, &settings) == 0);
    struct termios back;
    CHECK(tcgetattr(terminal, &back) == 0);
    CHECK(!(back.c_lflag & ECHO) && !(back.c_lflag & ICANON) && back.c_cc[VMIN] == 0 && back.c_cc[VTIME] == 3);
    CHECK(tcsetattr(terminal, 7, &settings) == -1 && errno == EINVAL);
    struct winsize size {};
    // Both ends share one window size, so what is set on the master is read back from the
    // terminal.
    size.ws_row = 25;
    size.ws_col = 80;
    CHECK(ioctl(master, TIOCSWINSZ, &size) == 0);
    struct winsize seen {};
    CHECK(ioctl(terminal, TIOCGWINSZ, &seen) == 0 && seen.ws_row == 25 && seen.ws_col == 80);
    close(terminal);
    close(master);
    const int file = open("/proc/self/exe", O_RDONLY);
    CHECK(file != -1 && isatty(file) == 0 && tcgetattr(file, &back) == -1 && errno == ENOTTY);
    close(file);
}

void FilesAndClock() {
    CHECK(open("/nonexistent/file", O_RDONLY) == -1 && errno == ENOENT);
    char own[4096];
    CHECK(readlink("/proc/self/exe", own, sizeof own) > 0);
    const int file = open("/proc/self/exe", O_RDONLY);
    char magic[4];
    // The octal escape ends after three digits; a hexadecimal one would take the following E as
    // another digit.
    CHECK(read(file, magic, 4) == 4 && std::memcmp(magic, "\177ELF", 4) == 0);
    CHECK(lseek(file, 1, SEEK_SET) == 1 && read(file, magic, 3) == 3 && std::memcmp(magic, "ELF", 3) == 0);
    // The duplicate gets the lowest free descriptor from 20 upwards, already marked close-on-exec.
    const int high = fcntl(file, F_DUPFD_CLOEXEC, 20);
    CHECK(high >= 20 && (fcntl(high, F_GETFD) & FD_CLOEXEC));
    close(high);
    close(file);
    struct timespec before, after;
    CHECK(clock_gettime(CLOCK_MONOTONIC, &before) == 0);
    const struct timespec wait = {0, 2000000};
    CHECK(nanosleep(&wait, nullptr) == 0);
    CHECK(clock_gettime(CLOCK_MONOTONIC, &after) == 0);
    // The nanosecond difference may be negative, and the seconds make up for it: from 1.999 s to
    // 2.001 s is 1000000000 - 998000000 = 2000000.
    const long elapsed_ns = (after.tv_sec - before.tv_sec) * 1000000000l + (after.tv_nsec - before.tv_nsec);
    CHECK(elapsed_ns >= 2000000);
}

// Static constructors run before main.
int constructed = 0;
__attribute__((constructor)) void Construct() { constructed = 1; }
}  // namespace

int main(int, char**, char** envp) {
    CHECK(constructed == 1);
    HeapKeepsEveryBlocksBytes();
    FormatsAsTheCLibraryDoes();
    StringsAndMemory();
    NumbersAndCopies();
    EnvironmentFromTheInitialStack(envp);
    SignalHandlersReturn();
    SpawnRunsAndReports();
    TerminalSettings();
    FilesAndClock();
    return failures;
}
