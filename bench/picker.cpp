// kivopop's picker in one directory: the time from Alt-R until the picker's
// box is whole on the screen (read back through libvterm), the first time
// (the directory read and named) and again (its names kept), with a bound
// on every wait.
//   bench_picker DIRECTORY [KIVOPOP]   KIVO_BENCH_RUNS presses after the
//   first (default 5), KIVO_BENCH_WAIT the bound in seconds (default 30)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "pty_screen.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool PickerWhole(const PtyScreen& screen) {
    if (screen.Text(2, 62, 1) != "\u2554" || screen.Text(2, 75, 1) != "\u2557") return false;
    for (int row = 4; row <= 18; ++row)
        if (screen.Text(row, 62, 1) == "\u255a" && screen.Text(row, 75, 1) == "\u255d") return true;
    return false;
}

// Seconds from Alt-R until the picker is whole; negative past the bound.
double OnePress(PtyScreen& screen, milliseconds bound) {
    const auto start = Clock::now();
    screen.Send("\x1br");
    if (!screen.WaitFor([&] { return PickerWhole(screen); }, bound)) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    screen.Send("\x1b");
    if (!screen.WaitFor([&] { return !PickerWhole(screen); }, bound)) return -1;
    return seconds;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_picker DIRECTORY [KIVOPOP]\n");
        return 2;
    }
    const std::string kivopop = argc > 2 ? argv[2] : std::string(KIVO_BIN_DIR) + "/kivopop";
    const char* wait = std::getenv("KIVO_BENCH_WAIT");
    const milliseconds bound(1000L * (wait != nullptr && std::atoi(wait) > 0 ? std::atoi(wait) : 30));
    PtyOptions options;
    options.argv = {kivopop, "/bin/sh", "-c", "stty raw -echo; echo READY; exec cat"};
    options.cwd = argv[1];
    PtyScreen screen(options);
    if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000))) {
        std::fprintf(stderr, "kivopop did not start\n");
        return 1;
    }
    const double first = OnePress(screen, bound);
    if (first < 0) {
        std::printf("first %.0f+ s (not shown within the bound)\n", static_cast<double>(bound.count()) / 1000.0);
        return 1;
    }
    std::vector<double> again;
    for (int press = RunCount(5); press > 0; --press) {
        const double seconds = OnePress(screen, bound);
        if (seconds < 0) break;
        again.push_back(seconds);
    }
    std::printf("first %.4f s, again %.4f s (median of %zu)\n", first, again.empty() ? -1.0 : Median(again),
                again.size());
    return 0;
}
