// The printer against a real print spooler: a private CUPS scheduler with a
// queue whose device is a file. Readiness, jobs as text for a converting
// queue and raw for a raw one, a prompt "not ready" when the queue or
// scheduler is gone, and an lp that does not read never holding the caller.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "backend.h"
#include "cups_fixture.h"
#include "prerequisites.h"
#include "printer.h"
#include "processes.h"
#include "backends/spooler.h"
#include "temp_dir.h"

namespace {
using Clock = std::chrono::steady_clock;

class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_OR_SKIP(cups_.available(), "no CUPS scheduler: " + cups_.why_unavailable());
        for (const auto& [name, value] : cups_.Environment()) {
            const char* old = getenv(name.c_str());
            saved_[name] = old ? old : "";
            setenv(name.c_str(), value.c_str(), 1);
        }
        for (const char* name : {"LPDEST", "HOME", "PATH"}) saved_[name] = getenv(name) ? getenv(name) : "";
        unsetenv("LPDEST");
        setenv("HOME", home_.path().c_str(), 1);  // no lpoptions of the user running the tests
        // The printer operations with the spooler under them, as the
        // terminal backend has it.
        static ConsoleBackend backend;
        backend = Backend();
        backend.PrinterReady = SpoolerReady;
        backend.PrinterWrite = SpoolerWrite;
        backend.PrinterEndJob = SpoolerEndJob;
        InstallBackend(backend);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
    }

    // The spooler must answer "not ready" within a second, not hang.
    static void ExpectNotReadyWithinASecond() {
        auto start = Clock::now();
        EXPECT_FALSE(SpoolerReady());
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(took, 1500);
    }

    CupsFixture cups_;
    TempDir home_;
    std::map<std::string, std::string> saved_;
};

// A line with PC glyphs: a double box corner and bar, e acute, a tab (shown
// as a ring on screen) and a high byte of the box set.
const std::string PcLine = "Box \xc9\xcd\xbb caf\x82 tab\there \xb3";
const std::string PcLineAsUtf8 = "Box \u2554\u2550\u2557 caf\u00e9 tab\u25cbhere \u2502\r\n";

}  // namespace

TEST_F(SpoolerTest, OneJobArrivesByteForByte) {
    EXPECT_EQ(PrinterReady(1), -1);
    PrinterWriteLine("LINE ONE");
    PrinterWriteLine("");
    PrinterWriteLine("tab\there, escape \x1b[0m, form feed \f, high bytes \xb3\xc4\xe9");
    PrinterEndJob();
    // The queue takes raw jobs only: the text job is refused and the bytes
    // go unchanged.
    const std::string first = "LINE ONE\r\n\r\ntab\there, escape \x1b[0m, form feed \f, high bytes \xb3\xc4\xe9\r\n";
    EXPECT_EQ(cups_.WaitPrinted(first), first);
    const std::vector<std::string> formats = cups_.DocumentFormats();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), "application/vnd.cups-raw");

    PrinterWriteLine("SECOND JOB");  // each run of lines is a job of its own
    PrinterEndJob();
    EXPECT_EQ(cups_.WaitPrinted("SECOND JOB\r\n"), "SECOND JOB\r\n");
}

TEST_F(SpoolerTest, AConvertingQueueGetsTextWithThePcGlyphsAsUtf8) {
    REQUIRE_OR_SKIP(cups_.AddConvertingQueue(), "no converting queue: " + cups_.why_unavailable());
    setenv("PRINTER", "kivo-pdf", 1);
    ASSERT_EQ(PrinterReady(1), -1);
    PrinterWriteLine(PcLine);
    PrinterEndJob();
    // Converted for the printer: PostScript with a page, not the raw bytes.
    const std::string converted = cups_.Converted();
    EXPECT_EQ(converted.substr(0, 4), "%!PS") << converted.substr(0, 80);
    EXPECT_NE(converted.find("%%Pages: 1", converted.find("\n%%Trailer")), std::string::npos) << "one page";
    const std::vector<std::string> formats = cups_.DocumentFormats();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), "text/plain");
    EXPECT_EQ(cups_.SpooledDocument(static_cast<int>(formats.size())), PcLineAsUtf8);
}

TEST_F(SpoolerTest, RawSetWithLpoptionsSendsTheBytesUnchanged) {
    REQUIRE_OR_SKIP(cups_.AddConvertingQueue(), "no converting queue: " + cups_.why_unavailable());
    setenv("PRINTER", "kivo-pdf", 1);
    mkdir((home_.path() + "/.cups").c_str(), 0700);
    home_.Write(".cups/lpoptions", "Dest kivo-pdf raw=true\n");  // what lpoptions -p kivo-pdf -o raw writes
    ASSERT_EQ(PrinterReady(1), -1);
    PrinterWriteLine(PcLine);
    PrinterEndJob();
    const std::vector<std::string> formats = cups_.DocumentFormats();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), "application/vnd.cups-raw");
    EXPECT_EQ(cups_.SpooledDocument(static_cast<int>(formats.size())), PcLine + "\r\n");
}

// Rows of a UTF-8 text with tabs: a queue that takes text gets them as the
// screen shows them, UTF-8 with the tabs expanded to columns of 8 (a CR
// within a row is a glyph of its own, only CR LF ends a row); a queue set
// raw gets the bytes unchanged.
const std::string Utf8Line = "\tTabbed caf\xc3\xa9\t\xe4\xb8\xad wide\x01";
const std::string Utf8LineShown = "        Tabbed caf\xc3\xa9     \xe4\xb8\xad wide\xe2\x98\xba\r\n";
const std::string Utf8SecondLine = "CR\rwithin";
const std::string Utf8SecondLineShown = "CR\xe2\x99\xaawithin\r\n";

TEST_F(SpoolerTest, Utf8RowsGoAsShownOrRawAsTheyAre) {
    REQUIRE_OR_SKIP(cups_.AddConvertingQueue(), "no converting queue: " + cups_.why_unavailable());
    setenv("PRINTER", "kivo-pdf", 1);
    struct Case {
        bool raw;
        const char* format;
        std::string spooled;
    } cases[] = {
        {false, "text/plain", Utf8LineShown + Utf8SecondLineShown},
        {true, "application/vnd.cups-raw", Utf8Line + "\r\n" + Utf8SecondLine + "\r\n"},
    };
    PrintedTextIsUtf8 = true;
    for (const Case& c : cases) {
        if (c.raw) {
            mkdir((home_.path() + "/.cups").c_str(), 0700);
            home_.Write(".cups/lpoptions", "Dest kivo-pdf raw=true\n");
        }
        ASSERT_EQ(PrinterReady(1), -1);
        PrinterWriteLine(Utf8Line);
        PrinterWriteLine(Utf8SecondLine);
        PrinterEndJob();
        const std::vector<std::string> formats = cups_.DocumentFormats(c.raw ? 2u : 1u);
        ASSERT_EQ(formats.size(), c.raw ? 2u : 1u) << c.raw;
        EXPECT_EQ(formats.back(), c.format) << c.raw;
        EXPECT_EQ(cups_.SpooledDocument(static_cast<int>(formats.size())), c.spooled) << c.raw;
    }
    PrintedTextIsUtf8 = false;
}

// An lp that reads nothing until told: the end of the job returns at once,
// leaves no child behind, holds nothing of the program's open while it
// waits, and the job still reaches lp afterwards.
TEST_F(SpoolerTest, AnLpThatDoesNotReadNeverHoldsTheCaller) {
    TempDir fake;
    const std::string script = "#!/bin/sh\nwhile [ ! -e " + fake.path() + "/go ]; do sleep 0.05; done\ncat > " +
                               fake.path() + "/job.part && mv " + fake.path() + "/job.part " + fake.path() + "/job\n";
    chmod(fake.Write("lp", script).c_str(), 0755);
    setenv("PATH", (fake.path() + ":" + saved_["PATH"]).c_str(), 1);
    ASSERT_EQ(PrinterReady(1), -1);
    PrinterWriteLine(PcLine);
    int held[2];  // stands for what the program has open: a terminal, a document
    ASSERT_EQ(pipe(held), 0);
    auto ended = std::async(std::launch::async, [] { PrinterEndJob(); });
    const bool returned = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    close(held[1]);
    pollfd hangup = {held[0], POLLIN, 0};
    EXPECT_EQ(poll(&hangup, 1, 5000), 1) << "the waiting job holds a descriptor of the program's";
    close(held[0]);
    fake.Write("go", "");
    ended.wait();
    EXPECT_TRUE(returned) << "the end of the job waited for lp";
    int status = 0;
    EXPECT_LE(waitpid(-1, &status, WNOHANG), 0) << "a child was left to be reaped";
    std::string job;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while ((job = fake.Read("job")).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(job, PcLineAsUtf8) << "the job is kept";
}

// An lp that never takes the job, as with a spooler hung for good: once the
// feeder's limit has passed lp is ended, no other lp is tried, and the
// feeder ends too.
TEST_F(SpoolerTest, AnLpThatNeverTakesTheJobIsEndedAtTheFeedersLimit) {
    TempDir fake;
    const std::string script = "#!/bin/sh\necho $$ $PPID >> " + fake.path() + "/started\nexec sleep 600\n";
    chmod(fake.Write("lp", script).c_str(), 0755);
    setenv("PATH", (fake.path() + ":" + saved_["PATH"]).c_str(), 1);
    const int64_t limit = SpoolerFeedLimitMs;
    SpoolerFeedLimitMs = 1000;  // the feeder copies it when it starts
    PrinterWriteLine(PcLine);
    PrinterEndJob();
    SpoolerFeedLimitMs = limit;
    std::string started;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while ((started = fake.Read("started")).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pid_t lp = 0, feeder = 0;
    ASSERT_EQ(sscanf(started.c_str(), "%d %d", &lp, &feeder), 2) << "lp was not started";
    deadline = Clock::now() + std::chrono::seconds(10);
    while (!(ProcessEnded(lp) && ProcessEnded(feeder)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessEnded(lp)) << "lp still waits";
    EXPECT_TRUE(ProcessEnded(feeder)) << "the feeder still waits";
    if (!ProcessEnded(lp)) kill(lp, SIGKILL);
    EXPECT_EQ(fake.Read("started"), started) << "another lp was started after the limit";
}

TEST_F(SpoolerTest, TheDefaultDestinationWhenNoneIsNamed) {
    unsetenv("PRINTER");
    EXPECT_TRUE(SpoolerReady());
    PrinterWriteLine("TO THE DEFAULT");
    PrinterEndJob();
    EXPECT_EQ(cups_.WaitPrinted("TO THE DEFAULT\r\n"), "TO THE DEFAULT\r\n");
}

TEST_F(SpoolerTest, LpdestNamesTheDestinationToo) {
    unsetenv("PRINTER");
    setenv("LPDEST", "kivo-test", 1);
    EXPECT_TRUE(SpoolerReady());
    setenv("LPDEST", "no-such-queue", 1);
    EXPECT_FALSE(SpoolerReady());
}

TEST_F(SpoolerTest, NotReadyWhenTheQueueIsDisabled) {
    ASSERT_TRUE(SpoolerReady());
    cups_.StopQueue();
    ExpectNotReadyWithinASecond();
    cups_.StartQueue();
    EXPECT_TRUE(SpoolerReady());
}

TEST_F(SpoolerTest, NotReadyWhenTheSchedulerHangs) {
    ASSERT_TRUE(SpoolerReady());
    cups_.FreezeScheduler();
    ExpectNotReadyWithinASecond();
}

TEST_F(SpoolerTest, NotReadyWhenTheSchedulerIsGone) {
    ASSERT_TRUE(SpoolerReady());
    cups_.StopScheduler();
    ExpectNotReadyWithinASecond();
}

TEST_F(SpoolerTest, NoSpoolerAtAll) {
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    ExpectNotReadyWithinASecond();
    EXPECT_EQ(PrinterReady(1), 0);
}

TEST_F(SpoolerTest, AVanishedSpoolerFailsTheWriteOnly) {
    cups_.StopScheduler();
    bool all_written = true;
    const std::string line(4096, 'x');
    for (int i = 0; i < 64 && all_written; ++i) all_written = SpoolerWrite(line);
    SpoolerEndJob();
    // Still running: a closed pipe was a failed write, not a signal.
    SUCCEED() << (all_written ? "lp took the bytes" : "the write failed");
}

// The tests' wait for a printed job keeps to its one deadline, also when a
// job that can never print arrives while it waits.
TEST_F(SpoolerTest, TheWaitForAPrintedJobHasOneBound) {
    cups_.StopQueue();  // jobs stay pending
    auto late_job = std::async(std::launch::async, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        PrinterWriteLine("NEVER PRINTED");
        PrinterEndJob();
    });
    const auto start = Clock::now();
    EXPECT_EQ(cups_.WaitPrinted("NEVER PRINTED\r\n", 2000), "");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    late_job.wait();
    EXPECT_LT(took, 2800) << "the wait went on past its deadline";
}
