// The terminal's answers among the keys, in the byte forms terminals send:
// mouse reports and the status answer after a pop-up, the late answer to
// the cursor question; keys that look alike are left, and an answer cut
// between two reads is never half taken out.
#include "terminal_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Case {
    const char* what;
    std::string input;
    std::string left;  // what goes on as keys
    bool ended;        // the awaited answer was found
};

TEST(TerminalAnswers, PopUpReportsAndTheStatusAnswerAreTakenOut) {
    const Case cases[] = {
        {"SGR press (xterm, VTE, kitty, alacritty, tmux)", "\x1b[<0;10;5M", "", false},
        {"SGR release", "\x1b[<0;10;5m", "", false},
        {"SGR wheel", "\x1b[<64;3;4M", "", false},
        {"SGR far out", "\x1b[<32;300;120M", "", false},
        {"urxvt report (rxvt-unicode)", "\x1b[32;10;5M", "", false},
        {"X10 report (Linux console, xterm without SGR)", "\x1b[M !!", "", false},
        {"X10 report whose bytes look like a CSI", "\x1b[M\x1b[[", "", false},
        {"status answer ends them", "\x1b[0n", "", true},
        {"reports, then the answer, then keys", "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[0nab", "ab", true},
        {"what follows the answer stays", "\x1b[0n\x1b[<0;1;1M", "\x1b[<0;1;1M", true},
        {"keys around a report", "a\x1b[<0;1;1Mb", "ab", false},
        {"reports back to back", "\x1b[M !!\x1b[32;1;1M\x1b[<0;1;1m", "", false},
        {"a CSI start before a report", "\x1b[\x1b[<0;1;1M", "\x1b[", false},
        {"cursor key", "\x1b[A", "\x1b[A", false},
        {"cursor key with modifier", "\x1b[1;5A", "\x1b[1;5A", false},
        {"function key", "\x1b[15~", "\x1b[15~", false},
        {"three parameters, another final", "\x1b[2;3;4~", "\x1b[2;3;4~", false},
        {"kitty key", "\x1b[114;3u", "\x1b[114;3u", false},
        {"SGR with two parameters", "\x1b[<0;1M", "\x1b[<0;1M", false},
        {"cursor answer", "\x1b[5;1R", "\x1b[5;1R", false},
        {"another status answer", "\x1b[3n", "\x1b[3n", false},
        {"SS3 key", "\x1bOP", "\x1bOP", false},
        {"UTF-8 text", "\xc3\xa9", "\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        std::string bytes = c.input;
        EXPECT_EQ(DropPopUpReports(bytes), c.ended) << c.what;
        EXPECT_EQ(bytes, c.left) << c.what;
    }
}

TEST(TerminalAnswers, LateCursorAnswerIsTakenOutOnce) {
    const Case cases[] = {
        {"answer at 80x24 (every terminal)", "\x1b[24;80R", "", true},
        {"answer at the top left", "\x1b[1;1R", "", true},
        {"answer on a large screen", "\x1b[120;300R", "", true},
        {"keys around it", "ab\x1b[5;10Rcd", "abcd", true},
        {"only the first of two", "\x1b[1;1R\x1b[2;2R", "\x1b[2;2R", true},
        {"after a key sequence", "\x1b[A\x1b[3;4R", "\x1b[A", true},
        {"no parameters", "\x1b[R", "\x1b[R", false},
        {"one parameter", "\x1b[5R", "\x1b[5R", false},
        {"a lone separator", "\x1b[;R", "\x1b[;R", false},
        {"three parameters", "\x1b[1;2;3R", "\x1b[1;2;3R", false},
        {"private form", "\x1b[?1;2R", "\x1b[?1;2R", false},
        {"another final", "\x1b[1;5A", "\x1b[1;5A", false},
        {"mouse report", "\x1b[<0;1;1M", "\x1b[<0;1;1M", false},
        {"plain keys", "R;1", "R;1", false},
    };
    for (const Case& c : cases) {
        std::string bytes = c.input;
        EXPECT_EQ(DropLateAnswer(bytes), c.ended) << c.what;
        EXPECT_EQ(bytes, c.left) << c.what;
    }
}

TEST(TerminalAnswers, ReportLengthAtAnOffset) {
    struct LengthCase {
        const char* what;
        std::string bytes;
        size_t at;
        size_t length;
        bool status;
    };
    const LengthCase cases[] = {
        {"SGR after keys", "ab\x1b[<0;10;5Mcd", 2, 10, false},
        {"urxvt after keys", "x\x1b[32;10;5My", 1, 10, false},
        {"X10 after keys", "x\x1b[M !!y", 1, 6, false},
        {"status after keys", "x\x1b[0ny", 1, 4, true},
        {"not at a CSI", "x\x1b[0n", 0, 0, false},
        {"X10 cut off", "x\x1b[M !", 1, 0, false},
        {"SGR cut off", "\x1b[<0;10;5", 0, 0, false},
        {"ESC alone at the end", "x\x1b", 1, 0, false},
    };
    for (const LengthCase& c : cases) {
        bool status = !c.status;
        EXPECT_EQ(ReportLength(c.bytes, c.at, status), c.length) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

// Each answer cut at every point into two reads: each part goes on as it
// is, so no half of one is taken out and the other half left as keys.
TEST(TerminalAnswers, AnAnswerCutBetweenReadsIsNeverHalfTakenOut) {
    const std::string reports[] = {"\x1b[<0;10;5M", "\x1b[<64;3;4m", "\x1b[32;10;5M", "\x1b[M !!", "\x1b[0n"};
    for (const std::string& report : reports) {
        for (size_t cut = 1; cut < report.size(); ++cut) {
            for (const std::string& part : {report.substr(0, cut), report.substr(cut)}) {
                std::string bytes = part;
                EXPECT_FALSE(DropPopUpReports(bytes)) << report.substr(1) << " cut at " << cut;
                EXPECT_EQ(bytes, part) << report.substr(1) << " cut at " << cut;
            }
        }
    }
    const std::string answer = "\x1b[24;80R";
    for (size_t cut = 1; cut < answer.size(); ++cut) {
        for (const std::string& part : {answer.substr(0, cut), answer.substr(cut)}) {
            std::string bytes = part;
            EXPECT_FALSE(DropLateAnswer(bytes)) << "cut at " << cut;
            EXPECT_EQ(bytes, part) << "cut at " << cut;
        }
    }
}
}  // namespace
