// kivopop's keys: the time from a key written into the terminal until the
// program inside has read it and its echo is back (kivopop against the same
// program run directly and inside the bare relay), and from Alt-R until the picker's box is whole on
// the screen (read back through libvterm). Medians over many presses.
#include <unistd.h>

#include <chrono>
#include <memory>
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

// The times from writing a key to seeing its echo, for each program, the
// programs in turn press by press (so a machine that slows down slows all
// of them alike); empty when one failed.
std::vector<std::vector<double>> KeyEchoes(const std::vector<std::vector<std::string>>& programs, int presses) {
    std::vector<std::unique_ptr<PtyScreen>> screens;
    for (const std::vector<std::string>& argv : programs) {
        PtyOptions options;
        options.argv = argv;
        screens.push_back(std::make_unique<PtyScreen>(options));
        PtyScreen& screen = *screens.back();
        if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000)))
            return {};
        screen.Settle(milliseconds(100));
    }
    std::vector<std::vector<double>> times(programs.size());
    for (int press = 0; press < presses; ++press)
        for (size_t i = 0; i < screens.size(); ++i) {
            PtyScreen& screen = *screens[i];
            const size_t seen = screen.Output().size();
            const auto start = Clock::now();
            screen.Send("x");
            if (!screen.WaitFor([&] { return screen.Output().find('x', seen) != std::string::npos; }, milliseconds(5000)))
                return {};
            times[i].push_back(Since(start));
        }
    return times;
}

// The median of the ratios a[i] / b[i], press by press.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return ratios.empty() ? 0 : Median(ratios);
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
    std::vector<std::string> bare = {std::string(KIVO_BIN_DIR) + "/bench_bare_relay"};
    bare.insert(bare.end(), Echo.begin(), Echo.end());
    const std::vector<std::vector<double>> times = KeyEchoes({Echo, bare, hosted}, presses);
    const bool echoed = !times.empty();
    std::printf("Key to echo, a program reading keys in raw mode (median of %d, the three in turn)\n", presses);
    if (echoed) {
        std::printf("  direct    %8.3f ms\n", Median(times[0]));
        std::printf("  bare      %8.3f ms\n", Median(times[1]));
        std::printf("  kivopop   %8.3f ms\n", Median(times[2]));
        std::printf("  ratio kivopop / direct  %.2f (press by press)\n", MedianRatio(times[2], times[0]));
        std::printf("  ratio kivopop / bare    %.2f (press by press)\n", MedianRatio(times[2], times[1]));
    } else {
        std::printf("  did not echo\n");
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench";
    const double open = PopUpOpen(kivopop, dir, presses / 10 > 10 ? presses / 10 : 10);
    std::printf("Alt-R until the picker is whole on screen\n");
    std::printf("  kivopop   %8.3f ms\n", open);
    return echoed && open > 0 ? 0 : 1;
}
