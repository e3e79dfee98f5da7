// The build when something ends it or limits it: every terminating signal,
// kill -9, a file-size limit, and a target that is a symbolic link. The old
// target stays as it was and nothing else is left in the directory.
#include <gtest/gtest.h>

#include "cell_text.h"
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build_document.h"
#include "converter_fixture.h"
#include "converter_state.h"
#include "files/dos_names.h"
#include "files/text_reading.h"
#include "files/host_paths.h"
#include "files/unnamed_document.h"
#include "prerequisites.h"

using namespace converter;

namespace {
const std::string Copied = "File copied. It is shown as PC text (code page 437).";

class BuildFaultTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        DocumentServices.FreeSpace = [](const std::string&) { return int64_t{1} << 40; };
        dir_.Write("A.TXT", std::string(300000, 'z'));
        dir_.Write("A.EXE", "old target");
    }
    void TearDown() override {
        UnnamedTemporaries = true;
        BuildFixture::TearDown();
    }
    std::string LastMessage() const {
        for (int row = ScreenRows; row >= 1; --row) {
            std::string text;
            for (int column = 3; column < ScreenColumns; ++column)
                text += CellByte(CellAt(row, column));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) return text;
        }
        return "";
    }
};

// The signal a write half-way through the text raises.
int signal_to_raise = 0;
bool SignalledWhileWriting(int fd, const char* data, size_t size) {
    if (size != static_cast<size_t>(StubSize)) raise(signal_to_raise);
    return WriteAllBytes(fd, data, size);
}

// The signal sent to the program during the kernel's copy, after a first
// piece, while a second thread counts the lines.
int kernel_calls = 0;
int64_t SignalledWhileCopying(int source, int64_t from, int target, int64_t to, int64_t size) {
    if (++kernel_calls > 1) kill(getpid(), signal_to_raise);
    std::string bytes(static_cast<size_t>(std::min<int64_t>(size, 10000)), '\0');
    const ssize_t got = pread(source, bytes.data(), bytes.size(), from);
    return got <= 0 ? got : pwrite(target, bytes.data(), static_cast<size_t>(got), to);
}

TEST_F(BuildFaultTest, EveryTerminatingSignalLeavesNothingBehind) {
    const int signals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGHUP,
                           SIGPROF, SIGXCPU, SIGPWR,  SIGRTMIN + 2};
    for (const bool unnamed : {true, false}) {
        for (const bool kernel : {false, true}) {
        for (const int signal_number : signals) {
            EXPECT_EXIT(
                {
                    UnnamedTemporaries = unnamed;
                    signal_to_raise = signal_number;
                    kernel_calls = 0;
                    DocumentServices.WriteTarget = SignalledWhileWriting;
                    DocumentServices.CopyInKernel = kernel ? SignalledWhileCopying : nullptr;
                    BuildDocument();
                },
                ::testing::KilledBySignal(signal_number), "")
                << strsignal(signal_number) << (unnamed ? ", unnamed" : ", named")
                << (kernel ? ", kernel's copy" : ", through the program");
            EXPECT_EQ(dir_.Read("A.EXE"), "old target") << strsignal(signal_number);
            EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"}))
                << strsignal(signal_number) << (unnamed ? ", unnamed" : ", named")
                << (kernel ? ", kernel's copy" : ", through the program");
        }
        }
    }
}

// kill -9 cannot be caught: the file being written has no name to leave.
TEST_F(BuildFaultTest, KillNineLeavesNothingBehind) {
    std::string probe_path;
    ASSERT_EQ(HostPath("PROBE.EXE", probe_path), 0);
    if (CreateTemporaryBeside(probe_path) == -1 || !TemporaryIsUnnamed()) {
        AbandonTemporary();
        GTEST_SKIP() << NoteSkip("this file system makes no unnamed files");
    }
    AbandonTemporary();
    for (const bool kernel : {false, true}) {
        EXPECT_EXIT(
            {
                signal_to_raise = SIGKILL;
                kernel_calls = 0;
                DocumentServices.WriteTarget = SignalledWhileWriting;
                DocumentServices.CopyInKernel = kernel ? SignalledWhileCopying : nullptr;
                BuildDocument();
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(dir_.Read("A.EXE"), "old target");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"}));
    }
}

// A file-size limit below the document's size: the write fails, and that
// is reported like a full disk. 0 when it is, and the old target and the
// directory are as they were.
int BuildUnderFileSizeLimit() {
    const rlimit limit = {static_cast<rlim_t>(StubSize + 1000), RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    BuildDocument();
    std::string message;
    for (int row = ScreenRows; row >= 1 && message.empty(); --row) {
        for (int column = 3; column < ScreenColumns; ++column)
            message += CellByte(CellAt(row, column));
        while (!message.empty() && message.back() == ' ') message.pop_back();
    }
    if (message != "Cannot write the target file in full.") return 1;
    std::string old;
    if (FILE* f = std::fopen("A.EXE", "rb")) {
        char buffer[64];
        old.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    if (old != "old target") return 2;
    int entries = 0;
    if (DIR* listing = opendir(".")) {
        while (readdir(listing)) ++entries;
        closedir(listing);
    }
    return entries == 5 ? 0 : 3;  // ".", "..", bin, A.EXE, A.TXT
}

// Under the kernel's copy of this system and through the program's writes.
TEST_F(BuildFaultTest, FileSizeLimitIsAFailedWrite) {
    for (const bool unnamed : {true, false}) {
        for (const bool kernel : {true, false}) {
            EXPECT_EXIT(
                {
                    UnnamedTemporaries = unnamed;
                    if (!kernel) DocumentServices.CopyInKernel = nullptr;
                    std::_Exit(BuildUnderFileSizeLimit());
                },
                ::testing::ExitedWithCode(0), "")
                << (unnamed ? "unnamed" : "named") << (kernel ? ", kernel's copy" : ", through the program");
        }
    }
}

// A target that is a symbolic link keeps being one: the file it points to
// (through any number of links, relative ones from the link's directory)
// is what is replaced.
TEST_F(BuildFaultTest, LinkedTargetIsWrittenThrough) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
    };
    ASSERT_EQ(mkdir((dir_.path() + "/docs").c_str(), 0755), 0);
    const Case cases[] = {
        {"absolute", {{"A.EXE", dir_.path() + "/docs/real.exe"}}},
        {"relative", {{"A.EXE", "docs/real.exe"}}},
        {"two links", {{"A.EXE", "docs/link.exe"}, {"docs/link.exe", "real.exe"}}},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            UnnamedTemporaries = unnamed;
            unlink((dir_.path() + "/A.EXE").c_str());
            unlink((dir_.path() + "/docs/link.exe").c_str());
            dir_.Write("docs/real.exe", "old target");
            for (const auto& [link, points_to] : c.links)
                ASSERT_EQ(symlink(points_to.c_str(), (dir_.path() + "/" + link).c_str()), 0) << c.what;
            BuildDocument();
            EXPECT_EQ(LastMessage(), Copied) << c.what;
            struct stat info {};
            ASSERT_EQ(lstat((dir_.path() + "/A.EXE").c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
            const std::string document = dir_.Read("docs/real.exe");
            EXPECT_EQ(document.size(), static_cast<size_t>(StubSize) + 300000) << c.what;
            EXPECT_EQ(document.substr(0, 4), "\x7f" "ELF") << c.what;
            EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT", "docs"})) << c.what;
        }
    }
}
}  // namespace
