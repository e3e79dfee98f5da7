// The readers at rest: while the document reader, its help screen, the
// picker or the pop-up waits for a key, the process sleeps instead of waking to poll.
// Wake-ups are counted from the kernel's tally of the process's voluntary
// context switches over a window of quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "document_builder.h"
#include "popup_host_fixture.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {
using namespace popup_host;

long VoluntarySwitches(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

// Wake-ups of the process in one second of quiet. The screen settles first.
long WakeUpsAtRest(PtyScreen& screen) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = VoluntarySwitches(screen.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return VoluntarySwitches(screen.Pid()) - before;
}

TEST(ReadersAtRest, TheDocumentAndItsHelpScreenSleepUntilAKey) {
    TempDir dir;
    const std::string path = WriteDocument(dir.path(), "DOC.EXE", "   5", NumberedLines(100));
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir.path();
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(2, 1, "Line 1", Long));
    EXPECT_LE(WakeUpsAtRest(screen), 2) << "reading";
    screen.Send("\x1bOP");  // F1
    ASSERT_TRUE(screen.WaitForText(3, 3, "F1 => Help", Long));
    EXPECT_LE(WakeUpsAtRest(screen), 2) << "the help screen";
    screen.Send("x");
    ASSERT_TRUE(screen.WaitForText(2, 1, "Line 1", Long)) << "a key still ends the help screen";
    screen.Send("\x1b[6~");  // PgDn
    EXPECT_TRUE(screen.WaitForText(2, 1, "Line 25", Long)) << "and the loop still takes keys";
}

TEST(ReadersAtRest, ThePopUpSleepsUntilAKey) {
    TempDir dir;
    std::ofstream(dir.path() + "/A.TXT") << NumberedLines(100);
    PtyOptions options = Kivopop({});
    options.cwd = dir.path();
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    screen.Send("\x1br");
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    EXPECT_LE(WakeUpsAtRest(screen), 2) << "the picker";
    screen.Send("\r");
    ASSERT_TRUE(screen.WaitForText(2, 1, "Line 1", Long));
    EXPECT_LE(WakeUpsAtRest(screen), 2) << "reading in the pop-up";
    screen.Send("\x1b[6~");
    EXPECT_TRUE(screen.WaitForText(2, 1, "Line 25", Long));
    screen.Send("\x1b");
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
}
}  // namespace
