// kivopop's life end to end: a second copy and stale markers, the exit
// status of its shell, the shell ending during a pop-up, no terminal, and
// termination by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "file_bytes.h"
#include "popup_host_fixture.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

// The copy is typed into the shell that the first kivopop hosts, so it inherits that shell's
// environment and terminal. The rows on the screen are then counted, which shows both what the
// second copy printed and that it ended with status 0.
TEST(PopUpHost, SecondCopyInsidePrintsItsBannerAndStartsNothing) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    screen.Send(BinaryPath("kivopop") + "; echo status=$?\r");
    // rfind(text, 0) == 0 means "starts with". The typed line shows status=$? behind the prompt,
    // so only the line echo prints can match.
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
    // One banner comes from the hosting copy and one from the second; the notice comes from the
    // second alone.
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(notices, 1);
}

TEST(PopUpHost, SecondCopyWithoutTheMarkerIsKnownByItsTerminal) {
    // As su - and sudo -i start a shell: the environment emptied.
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    // env -i drops KIVOPOP along with everything else, which leaves the terminal as the clue to
    // the running copy. The command /bin/echo second is there to betray a copy that starts its
    // child after all.
    screen.Send("env -i PATH=/usr/bin:/bin " + BinaryPath("kivopop") + " /bin/echo second; echo status=$?\r");
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("status=") != std::string::npos; }, Long));
    // The terminal's echo of the typed line already contains "status=", so the wait above can end
    // early. "status=0" appears only once the shell has expanded $? after the second copy ended.
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("status=0") != std::string::npos; }, Long))
        << screen.Output();
    EXPECT_NE(screen.Output().find("kivopop is already active in this terminal."), std::string::npos);
    // A command that ran would print "second" and a line end, which the terminal turns into
    // "\r\n". In the typed line a semicolon follows the word, so its echo does not match.
    EXPECT_EQ(screen.Output().find("second\r"), std::string::npos) << "the second copy ran its command";
}

TEST(PopUpHost, StaleOrForgedMarkerDoesNotStopAStart) {
    // A live copy on another terminal: its marker names a running kivopop.
    TempDir dir;
    const std::string file = dir.path() + "/marker";
    // The hosted shell saves the marker it was given. "written" is printed after the redirection
    // is closed, so the file is whole when read, and the sleep keeps this copy alive while the
    // markers below are tried.
    PtyScreen other(Kivopop({"/bin/sh", "-c", "echo \"$KIVOPOP\" > " + file + "; echo written; sleep 60"}));
    ASSERT_TRUE(other.WaitFor([&] { return other.Output().find("written") != std::string::npos; }, Long));
    std::string live_elsewhere;
    std::getline(std::ifstream(file), live_elsewhere);
    ASSERT_FALSE(live_elsewhere.empty());

    // The alias entries keep the part of the live marker before its colon and swap the rest:
    // 4321:/dev/pts/7 would become 4321:/dev/stdin. The entries with a leading plus or blank
    // matter because number parsers such as strtol accept both.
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
        // Kivopop() lists KIVOPOP among the variables to unset; the list is emptied so that it
        // does not name the variable set next.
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
    // $$ is the shell's own process id, so the last two commands make the shell kill itself. A
    // death by signal is expected as 128 plus its number, as shells report it: 137 for SIGKILL
    // (9), 143 for SIGTERM (15).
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
    // The second of sleep leaves time to open the pop-up while the child still runs; the 1500 ms
    // wait below outlasts it.
    PtyScreen screen(Kivopop({"/bin/sh", "-c", "echo ready; sleep 1; exit 4"}));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long));
    screen.Send(Xterm::AltR);
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Settle(milliseconds(1500));  // the child ends meanwhile
    // The child's end must not close a pop-up in use: kivopop stays until Escape and only then
    // hands on the child's status 4.
    EXPECT_FALSE(screen.Exited());
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(Long), 4);
    EXPECT_FALSE(screen.AltScreen());
    // Nothing kivopop asked the terminal is answered into the terminal after it.
    screen.Settle(milliseconds(200));
    // "[0n" is the tail of a terminal's answer to the status question ESC [5n. If it came after
    // kivopop had ended, the terminal could echo it as visible text, with the ESC shown as ^[, so
    // the search leaves the ESC out.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowText(row).find("[0n"), std::string::npos) << row;
}

TEST(PopUpHost, RefusesToStartWithoutATerminal) {
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "input redirected" : "output redirected");
        TempDir dir;
        // The file "ran" is the witness: it exists only if the hosted command was started.
        PtyOptions options = Kivopop({"/bin/sh", "-c", "echo started > " + dir.path() + "/ran"});
        if (input)
            options.stdin_file = "/dev/null";
        else
            options.stdout_file = dir.path() + "/out";
        PtyScreen screen(options);
        const int status = screen.WaitExit(Long);
        EXPECT_GT(status, 0);
        // In the second round standard output goes to a file, so the message has to reach the
        // terminal some other way, such as standard error.
        EXPECT_NE(screen.Output().find("terminal"), std::string::npos) << screen.Output();
        EXPECT_NE(access((dir.path() + "/ran").c_str(), F_OK), 0) << "nothing is started";
    }
}

TEST(PopUpHost, TerminationHangsUpTheShellAndPutsTheTerminalBack) {
    TempDir dir;
    const std::string file = dir.path() + "/hup";
    // A shell runs a trap only once its foreground command has ended, so the loop sleeps in steps
    // of 0.1 s to answer the hang-up promptly.
    PtyScreen screen(Kivopop({"/bin/sh", "-c",
                              "trap 'echo hup > " + file + "; exit 5' HUP; echo ready; while :; do sleep 0.1; done"}));
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("ready") != std::string::npos; }, Long));
    screen.Signal(SIGTERM);
    // The status tells of the signal that ended kivopop, 128 + 15 = 143, and not of the 5 with
    // which the shell leaves its trap.
    EXPECT_EQ(screen.WaitExit(Long), 128 + SIGTERM);
    EXPECT_EQ(FirstLineOnceWritten(file, Long), "hup");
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
        // The file is read once, straight after the exit and without waiting. The trap writes it
        // only after 0.3 s, so a kivopop that did not wait for the shell would leave the line
        // empty here.
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "ended") << "kivopop ended before its shell";
    }
}

TEST(PopUpHost, TerminationDuringAPopUpPutsTheScreenBackFirst) {
    PtyScreen screen(Kivopop({}));
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    // The prompt "$ " fills columns 1 and 2, so the cursor rests at column 3. The snapshot
    // includes the cursor, and one taken earlier could never match the final screen.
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
// kivopop as a job of an interactive shell with job control, which puts
// its own terminal modes back whenever its job stops.
PtyOptions UnderJobControl() {
    PtyOptions options;
    // Here bash is the harness's program and kivopop is typed into it later by StartInner.
    // Skipping the startup files keeps the PS1 set below, whose "outer$" tells this shell's prompt
    // from the inner "$ ".
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options.env["PS1"] = "outer$ ";
    options.env["SHELL"] = "/bin/sh";
    options.env["LANG"] = "C.UTF-8";
    options.unset_env = {"KIVOPOP"};
    return options;
}

// Counts rows of the present screen, not of all output so far, so text that has been painted over
// no longer counts. A row holding the text twice counts once.
int RowsShowing(const PtyScreen& screen, const std::string& text) {
    int rows = 0;
    for (int row = 1; row <= 25; ++row) rows += screen.RowText(row).find(text) != std::string::npos ? 1 : 0;
    return rows;
}

// Starts kivopop in the outer shell; the process id of kivopop.
int StartInner(PtyScreen& screen) {
    // The ASSERT macros return without a value and cannot be used in a function that returns int.
    // After a failed wait the function therefore goes on and may return 0, which callers must
    // check for.
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "outer$") > 0; }, Long));
    screen.Send("PS1='$ ' " + BinaryPath("kivopop") + " /bin/sh -i\r");
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "KIVOPOP") > 0; }, Long));
    // The parent of the inner shell is kivopop, so $PPID gives its process id.
    screen.Send("echo host=$PPID\r");
    int pid = 0;
    EXPECT_TRUE(screen.WaitFor([&] {
        const size_t at = screen.Output().rfind("host=");
        // The echo of the typed line ends in host=$PPID, so a digit is required after the five
        // characters of "host=".
        if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(screen.Output()[at + 5]))) return false;
        pid = std::atoi(screen.Output().c_str() + at + 5);
        // Output can arrive in pieces: 1234 might first be seen as 12. The wait ends only when a
        // line end follows, and each try reads the number anew.
        return screen.Output().find("\n", at) != std::string::npos;
    }, Long));
    return pid;
}

TEST(PopUpHost, ContinuedAfterAStopItTakesItsTerminalBack) {
    PtyScreen screen(UnderJobControl());
    const int kivopop = StartInner(screen);
    // This check must come before kill(), which given 0 would stop the test's own process group.
    ASSERT_GT(kivopop, 1);
    // SIGSTOP cannot be caught, so kivopop gets no chance to prepare the terminal for the outer
    // shell.
    ASSERT_EQ(kill(kivopop, SIGSTOP), 0);
    ASSERT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "Stopped") > 0; }, Long));
    screen.Send("fg\r");
    screen.Settle(std::chrono::milliseconds(300));
    // The shell does the sum, so "once-42" can only be the command's result, never the echo of
    // what was typed.
    screen.Send("echo once-$((40+2))\r");
    ASSERT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "once-42") > 0; }, Long));
    screen.Settle(std::chrono::milliseconds(300));
    // Were the terminal's own echo still on from the outer shell's modes, the typed line would
    // show a second time beside the inner shell's echo.
    EXPECT_EQ(RowsShowing(screen, "echo once-"), 1) << "each line echoed once";
    // Alt-R comes through at once, not after an Enter.
    screen.Send("\x1br");
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Send("\x1b");
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    screen.Send("exit\r");
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "outer$") > 1; }, Long));
}

TEST(PopUpHost, APopUpStoppedAndContinuedIsDrawnAgain) {
    PtyScreen screen(UnderJobControl());
    const int kivopop = StartInner(screen);
    ASSERT_GT(kivopop, 1);
    screen.Send("\x1br");
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    ASSERT_EQ(kill(kivopop, SIGSTOP), 0);
    ASSERT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "Stopped") > 0; }, Long));
    screen.Send("fg\r");
    // The box and mouse mode may simply be left from before the stop, so the vanished "Stopped"
    // line is what proves a new drawing.
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpShown(screen) && RowsShowing(screen, "Stopped") == 0; }, Long))
        << "the shell's lines painted over";
    screen.Send("\x1b");
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
    screen.Send("echo back-$((2+2))\r");
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "back-4") > 0; }, Long));
}

TEST(PopUpHost, AStoppedChildStopsKivopopAsAJob) {
    PtyScreen screen(UnderJobControl());
    ASSERT_GT(StartInner(screen), 1);
    // Only the inner shell is stopped here. The outer shell can report a stopped job only if
    // kivopop, its own child, stops as well.
    screen.Send("kill -STOP $$\r");
    // The outer shell has its terminal again: the job is stopped.
    ASSERT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "Stopped") > 0; }, Long));
    screen.Send("\x03");  // Ctrl-C reaches the outer shell, not the stopped one
    screen.Send("fg\r");
    screen.Settle(std::chrono::milliseconds(300));
    // An answer from the inner shell shows that fg woke both processes, since kivopop alone could
    // not work out the sum.
    screen.Send("echo alive-$((1+1))\r");
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "alive-2") > 0; }, Long))
        << "the child goes on with kivopop";
    screen.Send("exit\r");
    EXPECT_TRUE(screen.WaitFor([&] { return RowsShowing(screen, "outer$") > 1; }, Long));
}
}  // namespace
