// A listing that takes long, end to end: a directory read slowly (as over a
// slow network) by kivopop's picker and by kivo. Escape leaves the pop-up
// before the picker shows, SIGTERM and SIGHUP end kivopop with the
// terminal put back, a terminal gone ends it and hangs up its shell (then
// and at any other moment), and kivo ends on Ctrl-C. Each listing would take 20 s, twice as long as any
// wait here, so nothing passes by waiting for its end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "converter_e2e.h"
#include "file_bytes.h"
#include "popup_host_fixture.h"
#include "processes.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

// 2000 long-named files whose entries take 10 ms each to read while the
// control file exists.
class SlowDirectory {
public:
    SlowDirectory() {
        for (int i = 0; i < 2000; ++i)
            files_.Write("longfilename-" + std::to_string(10000 + i) + ".txt", "A line.\r\n");
        control_ = place_.Write("slow", "");
    }
    const std::string& path() const { return files_.path(); }
    std::string Mark(const std::string& name) const { return place_.path() + "/" + name; }
    // The program is started in the directory, with its reads slowed.
    void Slow(PtyOptions& options) const {
        options.env["LD_PRELOAD"] = BinaryPath("slow_directory.so");
        options.env["KIVO_SLOW_DIR"] = files_.path();
        options.env["KIVO_SLOW_WHILE"] = control_;
        options.env["KIVO_SLOW_MS"] = "10";
        options.cwd = files_.path();
    }
    // True once the program is reading the directory (output is taken
    // meanwhile).
    bool Reached(PtyScreen& screen) const {
        const auto end = std::chrono::steady_clock::now() + ScreenDeadline;
        while (access((control_ + ".reached").c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() >= end) return false;
            screen.Settle(milliseconds(5));
        }
        return true;
    }
    // From now on the directory reads at full speed.
    void Quicken() const { unlink(control_.c_str()); }

private:
    TempDir files_, place_;
    std::string control_;
};

// kivopop with the shell, its prompt shown; the screen as it is then.
std::string StartAtPrompt(PtyScreen& screen) {
    EXPECT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    EXPECT_TRUE(screen.WaitForCursor(3, 3, Long)) << "the prompt whole";
    return screen.Snapshot();
}

TEST(LongListing, EscapeLeavesThePopUpBeforeThePickerShows) {
    SlowDirectory slow;
    PtyOptions options = Kivopop({});
    slow.Slow(options);
    PtyScreen screen(options);
    const std::string before = StartAtPrompt(screen);
    screen.Send("\x1br");
    ASSERT_TRUE(slow.Reached(screen));
    screen.Send("\x1b");
    bool box_seen = false;
    EXPECT_TRUE(screen.WaitFor([&] {
        box_seen = box_seen || BoxShown(screen);
        return PopUpGone(screen) && screen.Snapshot() == before;
    })) << Differences(screen.Snapshot(), before);
    EXPECT_FALSE(box_seen);
    // kivopop goes on as before: the next pop-up, read at full speed, shows
    // the picker.
    slow.Quicken();
    PopUpAndLeave(screen, "\x1br", before);
}

TEST(LongListing, SignalsWhileTheNamesAreReadEndKivopopWithTheTerminalBack) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SlowDirectory slow;
        PtyOptions options = Kivopop({});
        slow.Slow(options);
        PtyScreen screen(options);
        const std::string before = StartAtPrompt(screen);
        screen.Send("\x1br");
        ASSERT_TRUE(slow.Reached(screen)) << signal_number;
        screen.Signal(signal_number);
        EXPECT_EQ(screen.WaitExit(ScreenDeadline), 128 + signal_number);
        EXPECT_FALSE(screen.AltScreen()) << signal_number;
        EXPECT_FALSE(screen.MouseReporting()) << signal_number;
        EXPECT_EQ(screen.Snapshot(), before) << signal_number << "\n" << Differences(screen.Snapshot(), before);
    }
}

// kivopop in a session of its own, so that no hang-up signal comes when
// the terminal goes: only its reads and writes tell, whatever it is doing.
TEST(TerminalGone, KivopopEndsAndHangsUpItsShellWhateverItDoes) {
    struct Case {
        const char* what;
        bool slow;  // the directory reads slowly
        bool (*bring_about)(PtyScreen& screen, const SlowDirectory& slow);
    };
    const Case cases[] = {
        {"relaying", false, [](PtyScreen&, const SlowDirectory&) { return true; }},
        {"with the picker shown", false,
         [](PtyScreen& screen, const SlowDirectory&) {
             screen.Send("\x1br");
             return screen.WaitFor([&] { return PopUpShown(screen); }, Long);
         }},
        {"reading a file in the pop-up", false,
         [](PtyScreen& screen, const SlowDirectory&) {
             screen.Send("\x1br");
             if (!screen.WaitFor([&] { return PopUpShown(screen); }, Long)) return false;
             screen.Send("\r");
             return screen.WaitFor([&] { return !PopUpGone(screen) && !BoxShown(screen) &&
                                                screen.RowText(2).find("A line.") != std::string::npos; },
                                   Long);
         }},
        {"while it reads the directory", true,
         [](PtyScreen& screen, const SlowDirectory& slow) {
             screen.Send("\x1br");
             return slow.Reached(screen);
         }},
    };
    for (const Case& c : cases) {
        SlowDirectory slow;
        if (!c.slow) slow.Quicken();
        const std::string shell = "echo $PPID > " + slow.Mark("kivopop") + "; trap 'echo hup > " +
                                  slow.Mark("hup") + "; exit 5' HUP; echo ready; while :; do sleep 0.1; done";
        PtyOptions options = Kivopop({"/bin/sh", "-c", shell});
        options.argv.insert(options.argv.begin(), {"/usr/bin/setsid", "-w"});
        slow.Slow(options);
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long))
            << c.what;
        const int kivopop = std::stoi(FirstLineOnceWritten(slow.Mark("kivopop"), ScreenDeadline));
        ASSERT_TRUE(c.bring_about(screen, slow)) << c.what;
        screen.CloseTerminal();
        const auto end = std::chrono::steady_clock::now() + ScreenDeadline;
        while (!ProcessEnded(kivopop) && std::chrono::steady_clock::now() < end) usleep(10000);
        EXPECT_TRUE(ProcessEnded(kivopop)) << c.what;
        EXPECT_EQ(FirstLineOnceWritten(slow.Mark("hup"), ScreenDeadline), "hup") << c.what;
    }
}

TEST(LongListing, KivoEndsOnCtrlCWhileItLists) {
    SlowDirectory slow;
    PtyOptions options = Kivo(slow.path(), {"LONGFI~1.TXT"});
    slow.Slow(options);
    PtyScreen screen(options);
    ASSERT_TRUE(slow.Reached(screen));
    screen.Send("\x03");
    EXPECT_EQ(screen.WaitExit(ScreenDeadline), 128 + SIGINT);
    EXPECT_FALSE(screen.AltScreen());
    EXPECT_FALSE(screen.MouseReporting());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_NE(access((slow.path() + "/LONGFI~1.EXE").c_str(), F_OK), 0) << "no document";
}
}  // namespace
