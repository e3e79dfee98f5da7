// kivopop's life end to end: a second copy and stale markers, the exit
// status of its shell, the shell ending during a pop-up, no terminal, and
// termination by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "popup_host_fixture.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

TEST(PopUpHost, SecondCopyInsidePrintsItsBannerAndStartsNothing) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    screen.Send(BinaryPath("kivopop") + "; echo status=$?\r");
    ASSERT_TRUE(screen.WaitFor([&] {
        for (int row = 1; row <= 25; ++row)
            if (screen.RowText(row).rfind("status=0", 0) == 0) return true;
        return false;
    }, Long));
    int banners = 0, notices = 0;
    for (int row = 1; row <= 25; ++row) {
        banners += screen.RowText(row).rfind("KIVOPOP", 0) == 0 ? 1 : 0;
        notices += screen.RowText(row).rfind("kivopop is already active in this terminal.", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(notices, 1);
}

TEST(PopUpHost, SecondCopyWithoutTheMarkerIsKnownByItsTerminal) {
    // As su - and sudo -i start a shell: the environment emptied.
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    screen.Send("env -i PATH=/usr/bin:/bin " + BinaryPath("kivopop") + " /bin/echo second; echo status=$?\r");
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("status=") != std::string::npos; }, Long));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("status=0") != std::string::npos; }, Long))
        << screen.Output();
    EXPECT_NE(screen.Output().find("kivopop is already active in this terminal."), std::string::npos);
    EXPECT_EQ(screen.Output().find("second\r"), std::string::npos) << "the second copy ran its command";
}

TEST(PopUpHost, StaleOrForgedMarkerDoesNotStopAStart) {
    // A live copy on another terminal: its marker names a running kivopop.
    TempDir dir;
    const std::string file = dir.path() + "/marker";
    PtyScreen other(Kivopop({"/bin/sh", "-c", "echo \"$KIVOPOP\" > " + file + "; echo written; sleep 60"}));
    ASSERT_TRUE(other.WaitFor([&] { return other.Output().find("written") != std::string::npos; }, Long));
    std::string live_elsewhere;
    std::getline(std::ifstream(file), live_elsewhere);
    ASSERT_FALSE(live_elsewhere.empty());

    const std::string markers[] = {
        live_elsewhere,
        "garbage",
        "1:/dev/tty",
        std::to_string(getpid()) + ":/dev/ptmx",  // a process that is no kivopop
        // A live copy named with an alias of every program's standard input.
        live_elsewhere.substr(0, live_elsewhere.find(':')) + ":/dev/stdin",
        live_elsewhere.substr(0, live_elsewhere.find(':')) + ":/proc/self/fd/0",
        "+" + live_elsewhere,
        " " + live_elsewhere,
        "999999999:/dev/pts/0",
        "",
    };
    for (const std::string& marker : markers) {
        SCOPED_TRACE(marker);
        PtyOptions options = Kivopop({"/bin/sh", "-c", "echo started"});
        options.unset_env.clear();
        options.env["KIVOPOP"] = marker;
        PtyScreen screen(options);
        EXPECT_TRUE(screen.WaitFor([&] { return screen.Output().find("started") != std::string::npos; }, Long));
        EXPECT_EQ(screen.WaitExit(Long), 0);
    }
}

TEST(PopUpHost, EndsWithTheStatusOfItsShell) {
    struct Case {
        const char* command;
        int status;
    };
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 7", 7},
        {"kill -KILL $$", 128 + SIGKILL},
        {"kill -TERM $$", 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PtyScreen screen(Kivopop({"/bin/sh", "-c", c.command}));
        EXPECT_EQ(screen.WaitExit(Long), c.status);
    }
}

TEST(PopUpHost, ChildEndingDuringAPopUpEndsKivopopAfterIt) {
    PtyScreen screen(Kivopop({"/bin/sh", "-c", "echo ready; sleep 1; exit 4"}));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long));
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Settle(milliseconds(1500));  // the child ends meanwhile
    EXPECT_FALSE(screen.Exited());
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(Long), 4);
    EXPECT_FALSE(screen.AltScreen());
    // Nothing kivopop asked the terminal is answered into the terminal after it.
    screen.Settle(milliseconds(200));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowText(row).find("[0n"), std::string::npos) << row;
}

TEST(PopUpHost, RefusesToStartWithoutATerminal) {
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "input redirected" : "output redirected");
        TempDir dir;
        PtyOptions options = Kivopop({"/bin/sh", "-c", "echo started > " + dir.path() + "/ran"});
        if (input)
            options.stdin_file = "/dev/null";
        else
            options.stdout_file = dir.path() + "/out";
        PtyScreen screen(options);
        const int status = screen.WaitExit(Long);
        EXPECT_GT(status, 0);
        EXPECT_NE(screen.Output().find("terminal"), std::string::npos) << screen.Output();
        EXPECT_NE(access((dir.path() + "/ran").c_str(), F_OK), 0) << "nothing is started";
    }
}

TEST(PopUpHost, TerminationHangsUpTheShellAndPutsTheTerminalBack) {
    TempDir dir;
    const std::string file = dir.path() + "/hup";
    PtyScreen screen(Kivopop({"/bin/sh", "-c",
                              "trap 'echo hup > " + file + "; exit 5' HUP; echo ready; while :; do sleep 0.1; done"}));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long));
    screen.Signal(SIGTERM);
    EXPECT_EQ(screen.WaitExit(Long), 128 + SIGTERM);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + Long;
    while (line.empty() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file);
        std::getline(in, line);
        if (line.empty()) usleep(20000);
    }
    EXPECT_EQ(line, "hup");
}
TEST(PopUpHost, TerminationWaitsForTheHungUpShellToEnd) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        TempDir dir;
        const std::string file = dir.path() + "/ended";
        // The shell takes a moment over its hang-up, as a program saving its
        // work does.
        PtyScreen screen(Kivopop({"/bin/sh", "-c",
                                  "trap 'sleep 0.3; echo ended > " + file +
                                      "; exit 5' HUP; echo ready; while :; do sleep 0.1; done"}));
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long));
        screen.Signal(signal_number);
        EXPECT_EQ(screen.WaitExit(Long), 128 + signal_number);
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "ended") << "kivopop ended before its shell";
    }
}

TEST(PopUpHost, TerminationDuringAPopUpPutsTheScreenBackFirst) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    ASSERT_TRUE(screen.WaitForCursor(3, 3, Long)) << "the prompt whole";
    const std::string before = screen.Snapshot();
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Signal(SIGTERM);
    EXPECT_EQ(screen.WaitExit(Long), 128 + SIGTERM);
    EXPECT_FALSE(screen.AltScreen());
    EXPECT_FALSE(screen.MouseReporting());
    EXPECT_EQ(screen.Snapshot(), before) << Differences(screen.Snapshot(), before);
}
}  // namespace
