// The printing tests where the print scheduler cannot start: under CI they
// fail and show what the scheduler said; elsewhere they are skipped, each
// skip listed for the run's summary. The tests run here in a copy of this
// program, with a scheduler that ends at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "pty_screen.h"
#include "temp_dir.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(Prerequisites, ASchedulerThatCannotStartFailsUnderCiAndIsSkippedElsewhere) {
    TempDir dir;
    const std::string said = "cupsd: the scheduler of this test cannot start";
    const std::string scheduler = dir.Write("cupsd", "#!/bin/sh\necho '" + said + "' >&2\nexit 1\n");
    ASSERT_EQ(chmod(scheduler.c_str(), 0755), 0);
    // One test of every fixture that needs the scheduler.
    const std::string tests =
        "SpoolerTest.OneJobArrivesByteForByte:PrintingE2e.TheQueueGetsExactlyTheMarkedLines:"
        "PrintingE2eSpooler.AnLpThatTakesNothingNeverFreezesTheReader:"
        "PopUpPrintingE2e.MarkersSetInOneFilePrintAnothersRows";
    const size_t count = 4;
    struct Case {
        const char* ci;  // nullptr: not set
        bool fails;
    };
    const Case cases[] = {{"true", true}, {"1", true}, {nullptr, false}, {"false", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ci ? std::string("CI=") + c.ci : "CI not set");
        const std::string skipped = dir.path() + "/skipped";
        std::filesystem::remove(skipped);
        PtyOptions options;
        options.argv = {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + tests,
                        "--gtest_color=no"};
        options.env = {{"KIVO_TEST_CUPSD", scheduler}, {"KIVO_SKIPPED", skipped}};
        if (c.ci) options.env["CI"] = c.ci;
        options.rows = 50;
        options.columns = 200;
        PtyScreen run(options);
        const int status = run.WaitExit(std::chrono::seconds(60));
        const std::string& output = run.Output();
        if (c.fails) {
            EXPECT_EQ(status, 1) << output;
            EXPECT_EQ(Count(output, "[  FAILED  ] 4 tests, listed below"), 1u) << output;
            EXPECT_EQ(Count(output, said), count) << "each failure shows the scheduler's words\n" << output;
            EXPECT_FALSE(std::filesystem::exists(skipped));
        } else {
            EXPECT_EQ(status, 0) << output;
            EXPECT_NE(output.find("[  SKIPPED ] 4 tests"), std::string::npos) << output;
            const std::string list = dir.Read("skipped");
            EXPECT_EQ(Count(list, "\n"), count) << list;
            EXPECT_EQ(Count(list, "no CUPS scheduler: cupsd ended at start\n"), count) << list;
        }
    }
}
}  // namespace
