// The printer against a real print spooler: a private CUPS scheduler with a
// queue whose device is a file. Readiness, one job arriving byte for byte
// with CR LF, and a prompt "not ready" when the queue or scheduler is gone.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "backend.h"
#include "cups_fixture.h"
#include "printer.h"
#include "spooler.h"

namespace {
using Clock = std::chrono::steady_clock;

class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/sbin/cupsd", X_OK) != 0) GTEST_SKIP() << "CUPS is not installed";
        ASSERT_TRUE(cups_.available()) << cups_.why_unavailable();
        for (const auto& [name, value] : cups_.Environment()) {
            const char* old = getenv(name.c_str());
            saved_[name] = old ? old : "";
            setenv(name.c_str(), value.c_str(), 1);
        }
        saved_["LPDEST"] = getenv("LPDEST") ? getenv("LPDEST") : "";
        unsetenv("LPDEST");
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
    std::map<std::string, std::string> saved_;
};
}  // namespace

TEST_F(SpoolerTest, OneJobArrivesByteForByte) {
    EXPECT_EQ(PrinterReady(1), -1);
    PrinterWriteLine("LINE ONE");
    PrinterWriteLine("");
    PrinterWriteLine("tab\there, escape \x1b[0m, form feed \f, high bytes \xb3\xc4\xe9");
    PrinterEndJob();
    EXPECT_EQ(cups_.Printed(),
              "LINE ONE\r\n\r\ntab\there, escape \x1b[0m, form feed \f, high bytes \xb3\xc4\xe9\r\n");

    PrinterWriteLine("SECOND JOB");  // each run of lines is a job of its own
    PrinterEndJob();
    EXPECT_EQ(cups_.Printed(), "SECOND JOB\r\n");
}

TEST_F(SpoolerTest, TheDefaultDestinationWhenNoneIsNamed) {
    unsetenv("PRINTER");
    EXPECT_TRUE(SpoolerReady());
    PrinterWriteLine("TO THE DEFAULT");
    PrinterEndJob();
    EXPECT_EQ(cups_.Printed(), "TO THE DEFAULT\r\n");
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
