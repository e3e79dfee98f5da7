// kivopop's input with mouse reports cut between two reads, as a terminal's
// write can reach it over a slow link: the child reads each report in one
// piece, a click cut in two acts in the pop-up, and the reports still on
// their way when the pop-up ends stay out of the child however they are cut.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "popup_host_fixture.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;

std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// The reads the child logged from the first'th on, one line of hex each.
std::vector<std::string> ReadsFrom(const std::string& log, size_t first) {
    std::istringstream lines(FileBytes(log));
    std::vector<std::string> reads;
    for (std::string line; std::getline(lines, line);) reads.push_back(line);
    if (first >= reads.size()) return {};
    return std::vector<std::string>(reads.begin() + static_cast<long>(first), reads.end());
}

size_t ReadCount(const std::string& log) { return ReadsFrom(log, 0).size(); }

// The bytes in two writes a moment apart, so that kivopop reads them in two
// reads, well within its wait for the rest of a cut report.
void SendCut(PtyScreen& screen, const std::string& bytes, size_t cut) {
    screen.Send(bytes.substr(0, cut));
    std::this_thread::sleep_for(milliseconds(3));
    screen.Send(bytes.substr(cut));
}

// The child logs every read it makes (popup_test_child reads).
PtyOptions ReadsChild(const std::string& log) { return TestChild("reads", log); }

TEST(PopUpCutReports, AReportCutBetweenReadsReachesTheChildInOneRead) {
    // Under UTF-8 on 25 rows, and under C on 24.
    struct Terminal {
        const char* locale;
        int rows;
    };
    for (const Terminal terminal : {Terminal{"C.UTF-8", 25}, Terminal{"C", 24}}) {
        SCOPED_TRACE(std::string(terminal.locale) + ", " + std::to_string(terminal.rows) + " rows");
        TempDir dir;
        const std::string log = dir.path() + "/reads";
        PtyOptions options = ReadsChild(log);
        options.env["LANG"] = terminal.locale;
        options.rows = terminal.rows;
        PtyScreen screen(options);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("READS") != std::string::npos; }, Long));
        for (const MouseReportForm& form : MouseReportForms) {
            for (const std::string& report : {form.motion, form.release}) {
                for (size_t cut = 1; cut < report.size(); ++cut) {
                    SCOPED_TRACE(std::string(form.encoding) + " " + Hex(report) + " cut at " + std::to_string(cut));
                    const size_t before = ReadCount(log);
                    SendCut(screen, report, cut);
                    const std::string whole = Hex(report);
                    ASSERT_TRUE(screen.WaitFor(
                        [&] {
                            std::string got;
                            for (const std::string& read : ReadsFrom(log, before)) got += read;
                            return got.size() >= whole.size();
                        },
                        Long));
                    EXPECT_EQ(ReadsFrom(log, before), std::vector<std::string>{whole});
                }
            }
        }
    }
}

// A click on QUIT of the reader's bar (row 1, column 71), press and release
// each cut at the same point into two reads: the press ends the pop-up, and
// the release, which the terminal made before it read the pop-up's end and
// so sends before the answer to the status question asked after it, is
// taken out. Alt-R, cut after its ESC, opens each pop-up.
TEST(PopUpCutReports, AClickCutBetweenReadsActsInThePopUpAndItsReleaseStaysOut) {
    TempDir files, logs;
    files.Write("A.TXT", "A line 1\r\nA line 2\r\n");
    const std::string log = logs.path() + "/reads";
    PtyOptions options = ReadsChild(log);
    options.cwd = files.path();
    options.answers = false;  // the test answers, in the terminal's order
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[c") != std::string::npos; }, Long));
    screen.Send("\x1b[1;1R\x1b[?1;2c");  // the cursor, DA1
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("READS") != std::string::npos; }, Long));
    struct Click {
        const char* encoding;
        std::string press, release;
    };
    const Click clicks[] = {
        {"SGR, the pop-up's own", "\x1b[<0;71;1M", "\x1b[<0;71;1m"},
        {"X10, of terminals without SGR", "\x1b[M" " g!", "\x1b[M" "#g!"},
    };
    for (const Click& click : clicks) {
        for (size_t cut = 1; cut < click.press.size(); ++cut) {
            SCOPED_TRACE(std::string(click.encoding) + " cut at " + std::to_string(cut));
            const size_t before = ReadCount(log);
            SendCut(screen, Xterm::AltR, 1);
            ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
            screen.Send("\r");
            ASSERT_TRUE(screen.WaitForText(1, 1, "KIVPOP", Long)) << screen.RowText(1);
            const size_t shown = screen.Output().size();
            SendCut(screen, click.press, cut);
            ASSERT_TRUE(screen.WaitFor([&] { return screen.Output().find("\x1b[5n", shown) != std::string::npos; }, Long));
            EXPECT_TRUE(PopUpGone(screen));
            SendCut(screen, click.release, cut);
            screen.Send("\x1b[0n");  // the status answer
            screen.Send("x");
            ASSERT_TRUE(screen.WaitFor([&] {
                const std::vector<std::string> reads = ReadsFrom(log, before);
                return !reads.empty() && reads.back().size() >= 2 &&
                       reads.back().compare(reads.back().size() - 2, 2, "78") == 0;
            }, Long));
            EXPECT_EQ(ReadsFrom(log, before), std::vector<std::string>{"78"}) << "nothing of the click reached the child";
        }
    }
}
}  // namespace
