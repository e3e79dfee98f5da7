// kivo in a real pseudo-terminal when something ends or limits it during a
// copy (it is held at its first read of the source): signals, kill -9, a
// file-size limit; and a target that is a symbolic link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "converter_e2e.h"
#include "pty_screen.h"
#include "read_gate.h"
#include "temp_dir.h"

namespace {

const std::string Text(300000, 't');

std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ConverterFaultsE2e, EndedDuringTheCopyItLeavesTheOldTargetAndNothingElse) {
    for (const int signal_number : {SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}) {
        TempDir dir;
        dir.Write("A.TXT", Text);
        dir.Write("A.EXE", "old target");
        PtyOptions options = Kivo(dir.path(), {"a.txt"});
        HoldAtFirstRead(options, dir.path() + "/A.TXT", dir.path() + "/gate");
        PtyScreen kivo(options);
        ASSERT_TRUE(kivo.WaitForText(5, 3, "Target file already exists. OverWrite ?"));
        kivo.Send("y\r");
        ASSERT_TRUE(WaitAtGate(kivo, dir.path() + "/gate")) << strsignal(signal_number);
        kivo.Signal(signal_number);
        EXPECT_NE(kivo.WaitExit(), 0) << strsignal(signal_number);
        if (signal_number != SIGKILL) {
            // The terminal is put back: main screen, no mouse reports.
            EXPECT_FALSE(kivo.AltScreen()) << strsignal(signal_number);
            EXPECT_FALSE(kivo.MouseReporting()) << strsignal(signal_number);
        }
        EXPECT_EQ(dir.Read("A.EXE"), "old target") << strsignal(signal_number);
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.EXE", "A.TXT", "gate.reached"}))
            << strsignal(signal_number);
    }
}

// ulimit -f below the document's size: reported as a failed write.
TEST(ConverterFaultsE2e, FileSizeLimitIsReportedAsAFailedWrite) {
    TempDir dir;
    dir.Write("A.TXT", Text);
    PtyOptions options = Kivo(dir.path(), {});
    options.argv = {"/bin/sh", "-c", "ulimit -f 100 && exec \"$0\" a.txt", BinaryPath("kivo")};
    PtyScreen kivo(options);
    ASSERT_TRUE(kivo.WaitForText(6, 3, "Cannot write the target file in full.")) << kivo.RowText(6);
    EXPECT_EQ(kivo.Text(5, 3, 10), "Copying...");
    ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.TXT"}));
}

// A target that is a link to a document elsewhere: the document there is
// replaced, the link stays.
TEST(ConverterFaultsE2e, LinkedTargetIsWrittenThrough) {
    TempDir dir;
    dir.Write("A.TXT", "one line\r\n");
    std::filesystem::create_directory(dir.path() + "/docs");
    dir.Write("docs/manual.exe", "old target");
    ASSERT_EQ(symlink("docs/manual.exe", (dir.path() + "/A.EXE").c_str()), 0);
    PtyScreen kivo(Kivo(dir.path(), {"a.txt"}));
    ASSERT_TRUE(kivo.WaitForText(5, 3, "Target file already exists. OverWrite ?"));
    kivo.Send("y\r");
    ASSERT_TRUE(kivo.WaitForText(9, 3, "Press any key."));
    EXPECT_EQ(kivo.Text(8, 3, 12), "File copied.");
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/A.EXE"));
    EXPECT_EQ(dir.Read("docs/manual.exe").substr(0, 4), "\x7f" "ELF");
    EXPECT_EQ(Entries(dir.path() + "/docs"), (std::vector<std::string>{"manual.exe"}));
}
}  // namespace
