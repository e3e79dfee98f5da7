// kivopop's keys: the time from a key written into the terminal until the
// program inside has read it and its echo is back (kivopop against the same
// program run directly and inside the bare relay), and from Alt-R until the picker's box is whole on
// the screen (read back through libvterm), and from Esc until the program's
// screen is back (against q in less), in a terminal that sends a lone ESC
// and in one that speaks the kitty keyboard protocol. Medians over many
// presses.
#include <unistd.h>

#include <chrono>
#include <functional>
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
// Median time from the leaving key until the terminal left the alternate
// screen (the program's screen back); -1 when it failed. open: the key that
// shows the screen to leave, shown: it is whole.
double ScreenBack(PtyScreen& screen, const std::string& open, const std::function<bool()>& shown,
                  const std::string& leave, int presses) {
    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        screen.Send(open);
        if (!screen.WaitFor([&] { return screen.AltScreen() && shown(); }, milliseconds(5000))) return -1;
        screen.Settle(milliseconds(20));
        const auto start = Clock::now();
        screen.Send(leave);
        if (!screen.WaitFor([&] { return !screen.AltScreen(); }, milliseconds(5000))) return -1;
        times.push_back(Since(start));
    }
    return Median(times);
}

// kivopop hosting the echo program; keyboard: the terminal answers as kitty
// does, with the kitty keyboard protocol's flags.
double PopUpEscape(const std::string& kivopop, const std::string& dir, bool keyboard, int presses) {
    PtyOptions options;
    options.argv = {kivopop};
    options.argv.insert(options.argv.end(), Echo.begin(), Echo.end());
    options.cwd = dir;
    options.answers = !keyboard;
    PtyScreen screen(options);
    if (keyboard) {
        if (!screen.WaitFor([&] { return screen.Output().find("\x1b[c") != std::string::npos; }, milliseconds(10000)))
            return -1;
        screen.Send("\x1b[?1049;2$y\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?0u\x1b[1;1R\x1b[?62;c");
    }
    if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000)))
        return -1;
    return ScreenBack(screen, "\x1br", [&] { return PickerWhole(screen); }, keyboard ? "\x1b[27u" : "\x1b", presses);
}

// less on a file, started again after each q by a key.
double LessQuit(const std::string& dir, int presses) {
    const std::string file = dir + "/less-lines.txt";
    if (std::FILE* out = std::fopen(file.c_str(), "w")) {
        for (int line = 1; line <= 200; ++line) std::fprintf(out, "line %d\n", line);
        std::fclose(out);
    }
    PtyOptions options;
    options.argv = {"/bin/sh", "-c",
                    "echo READY; while :; do stty raw -echo; head -c 1 > /dev/null; stty sane; less '" + file + "'; done"};
    PtyScreen screen(options);
    if (!screen.WaitFor([&] { return screen.Output().find("READY") != std::string::npos; }, milliseconds(10000)))
        return -1;
    return ScreenBack(screen, "x", [&] { return screen.Text(1, 1, 6) == "line 1"; }, "q", presses);
}
}  // namespace

// bench_popup_keys [KIVOPOP]: a kivopop at another path, for pairs of two builds.
int main(int argc, char** argv) {
    const std::string kivopop = argc > 1 ? argv[1] : std::string(KIVO_BIN_DIR) + "/kivopop";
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
    const int escapes = presses / 10 > 10 ? presses / 10 : 10;
    const double less = LessQuit(dir, escapes);
    const double lone = PopUpEscape(kivopop, dir, false, escapes);
    const double keyboard = PopUpEscape(kivopop, dir, true, escapes);
    std::printf("Leaving until the program's screen is back (median of %d)\n", escapes);
    std::printf("  less, q                                   %8.3f ms\n", less);
    std::printf("  kivopop, Esc as a lone ESC                %8.3f ms\n", lone);
    std::printf("  kivopop, Esc under the keyboard protocol  %8.3f ms\n", keyboard);
    return echoed && open > 0 && less > 0 && lone > 0 && keyboard > 0 ? 0 : 1;
}
