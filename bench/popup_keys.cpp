// kivopop's keys: the time from a key written into the terminal until the
// program inside has read it and its echo is back (kivopop against the same
// program run directly), and from Alt-R until the picker's box is whole on
// the screen (read back through libvterm). Medians over many presses.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "pty_screen.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A program that reads keys and writes each back at once.
const std::vector<std::string> Echo = {"/bin/sh", "-c", "stty raw -echo; echo READY; exec cat"};

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median time from writing a key to seeing its echo; -1 when it failed.
double KeyEcho(const std::vector<std::string>& argv, int presses) {
    PtyOptions options;
    options.argv = argv;
    PtyScreen screen(options);
    if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000)))
        return -1;
    screen.Settle(milliseconds(100));
    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        const size_t seen = screen.Output().size();
        const auto start = Clock::now();
        screen.Send("x");
        if (!screen.WaitFor([&] { return screen.Output().find('x', seen) != std::string::npos; }, milliseconds(5000)))
            return -1;
        times.push_back(Since(start));
    }
    return Median(times);
}

bool PickerWhole(const PtyScreen& screen) {
    if (screen.Text(2, 62, 1) != "\u2554" || screen.Text(2, 75, 1) != "\u2557") return false;
    for (int row = 4; row <= 18; ++row)
        if (screen.Text(row, 62, 1) == "\u255a" && screen.Text(row, 75, 1) == "\u255d") return true;
    return false;
}

// Median time from Alt-R until the picker is whole; -1 when it failed.
double PopUpOpen(const std::string& kivopop, const std::string& dir, int presses) {
    PtyOptions options;
    options.argv = {kivopop};
    options.argv.insert(options.argv.end(), Echo.begin(), Echo.end());
    options.cwd = dir;
    PtyScreen screen(options);
    if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000)))
        return -1;
    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        const auto start = Clock::now();
        screen.Send("\x1br");
        if (!screen.WaitFor([&] { return PickerWhole(screen); }, milliseconds(5000))) return -1;
        times.push_back(Since(start));
        screen.Send("\x1b");
        if (!screen.WaitFor([&] { return !PickerWhole(screen); }, milliseconds(5000))) return -1;
    }
    return Median(times);
}
}  // namespace

int main() {
    const std::string kivopop = std::string(KIVO_BIN_DIR) + "/kivopop";
    const int presses = RunCount(300);
    std::vector<std::string> hosted = {kivopop};
    hosted.insert(hosted.end(), Echo.begin(), Echo.end());
    const double direct = KeyEcho(Echo, presses);
    const double inside = KeyEcho(hosted, presses);
    std::printf("Key to echo, a program reading keys in raw mode (median of %d)\n", presses);
    std::printf("  direct    %8.3f ms\n", direct);
    std::printf("  kivopop   %8.3f ms\n", inside);
    if (direct > 0 && inside > 0) std::printf("  ratio kivopop / direct  %.2f\n", inside / direct);
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench";
    const double open = PopUpOpen(kivopop, dir, presses / 10 > 10 ? presses / 10 : 10);
    std::printf("Alt-R until the picker is whole on screen\n");
    std::printf("  kivopop   %8.3f ms\n", open);
    return direct > 0 && inside > 0 && open > 0 ? 0 : 1;
}
