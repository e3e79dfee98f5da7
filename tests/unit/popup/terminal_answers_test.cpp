// The terminal's answers among the keys, in the byte forms terminals send:
// mouse reports and the status answer after a pop-up, the answers to the
// cursor and alternate-screen questions, early or late; keys that look
// alike are left, and an answer cut between two reads is never half taken
// out.
#include "terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_strings.h"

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
        {"X10 report whose position bytes are ESC", "\x1b[M \x1b\x1b", "", false},
        {"X10 report ending in ESC, then keys", "\x1b[M !\x1b" "ab", "ab", false},
        {"SGR with positions of five digits", "\x1b[<35;12345;10000M", "", false},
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
        {"X10 whose last byte is ESC", "x\x1b[M !\x1by", 1, 6, false},
        {"SGR of five-digit positions after keys", "x\x1b[<0;10000;23456my", 1, 17, false},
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
    const std::string reports[] = {"\x1b[<0;10;5M", "\x1b[<64;3;4m", "\x1b[32;10;5M", "\x1b[M !!", "\x1b[0n",
                                   "\x1b[<35;12345;10000M", "\x1b[M \x1b\x1b"};
    for (const std::string& report : reports) {
        for (size_t cut = 1; cut < report.size(); ++cut) {
            for (const std::string& part : {report.substr(0, cut), report.substr(cut)}) {
                std::string bytes = part;
                EXPECT_FALSE(DropPopUpReports(bytes)) << report.substr(1) << " cut at " << cut;
                EXPECT_EQ(bytes, part) << report.substr(1) << " cut at " << cut;
            }
        }
    }
}
}  // namespace

namespace {
// kivopop's start questions in the order it asks them.
void ExpectStartAnswers(AwaitedAnswers& awaited) {
    awaited.Expect(AnswerKind::ModeReport, 1049);
    awaited.Expect(AnswerKind::ModeReport, 1036);
    awaited.Expect(AnswerKind::ModeReport, 1039);
    awaited.Expect(AnswerKind::KeyboardFlags);
    awaited.Expect(AnswerKind::CursorReport);
    awaited.Expect(AnswerKind::DeviceAttributes);
}
}  // namespace

// Every awaited answer is taken out whenever it comes, in the forms of
// xterm, kitty, VTE, rxvt-unicode, tmux, the Linux console and GNU screen;
// what no question of kivopop's asked for stays, and an answer that passes
// earlier questions means they will not be answered.
TEST(TerminalAnswers, AwaitedAnswersAreTakenOutWheneverTheyCome) {
    struct AwaitCase {
        const char* what;
        std::vector<std::string> reads;
        std::string left;
        bool awaiting;  // still awaiting after the reads
    };
    const AwaitCase cases[] = {
        {"xterm: all at once", {"\x1b[?1049;2$y\x1b[?1036;2$y\x1b[?1039;2$y\x1b[3;1R\x1b[?64;1;2c"}, "", false},
        {"kitty: with the keyboard flags",
         {"\x1b[?1049;2$y\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?0u\x1b[1;1R\x1b[?62;c"}, "", false},
        {"Linux console: the cursor and DA1 only", {"\x1b[5;1R\x1b[?6c"}, "", false},
        {"rxvt-unicode, GNU screen: DA1 only", {"\x1b[?1;2c"}, "", false},
        {"keys between the answers", {"a\x1b[?1049;2$yb", "c\x1b[2;3Rd\x1b[?1;2ce"}, "abcde", false},
        {"one answer cut over two reads", {"\x1b[?1049;", "2$y\x1b[?1;2c"}, "", false},
        {"a cursor report cut in three", {"\x1b[", "12;4", "0R"}, "", true},
        {"keys before and none yet", {"ls\r"}, "ls\r", true},
        {"a cursor key is no answer", {"\x1b[A\x1b[1;5A"}, "\x1b[A\x1b[1;5A", true},
        {"Shift-F3 after DA1 answered the cursor question", {"\x1b[?1;2c\x1b[1;2R"}, "\x1b[1;2R", false},
        {"a second DA1 answer is the child's", {"\x1b[?1;2c\x1b[?1;2c"}, "\x1b[?1;2c", false},
        {"a mode kivopop did not ask about", {"\x1b[?2004;2$y"}, "\x1b[?2004;2$y", true},
    };
    for (const AwaitCase& c : cases) {
        AwaitedAnswers awaited;
        ExpectStartAnswers(awaited);
        std::string left;
        for (std::string bytes : c.reads) {
            awaited.Take(bytes);
            left += bytes;
        }
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(awaited.Awaiting(), c.awaiting) << c.what;
    }
}

TEST(TerminalAnswers, TheStatusAnswerIsAwaitedUntilItComes) {
    AwaitedAnswers awaited;
    awaited.Expect(AnswerKind::Status);
    std::string keys = "ab";
    awaited.Take(keys);
    EXPECT_EQ(keys, "ab");
    std::string late = "\x1b[0nc";
    awaited.Take(late);
    EXPECT_EQ(late, "c");
    EXPECT_FALSE(awaited.Awaiting());
    std::string child = "\x1b[0n";  // the child's own question's answer
    awaited.Take(child);
    EXPECT_EQ(child, "\x1b[0n");
}

TEST(TerminalAnswers, BytesKeptBackAsAPossibleAnswerAreKeysAfterAll) {
    AwaitedAnswers awaited;
    awaited.Expect(AnswerKind::CursorReport);
    std::string bytes = "x\x1b[1";
    awaited.Take(bytes);
    EXPECT_EQ(bytes, "x");
    EXPECT_TRUE(awaited.Held());
    EXPECT_EQ(awaited.TakeHeld(), "\x1b[1");
    std::string escape = "\x1b";  // a lone Escape is never kept back
    awaited.Take(escape);
    EXPECT_EQ(escape, "\x1b");
}

TEST(TerminalAnswers, AReportCutOffAtTheEndIsFoundWhereItBegins) {
    struct CutCase {
        const char* what;
        std::string bytes;
        size_t at;  // npos: nothing that may become a report
    };
    constexpr size_t None = std::string::npos;
    const CutCase cases[] = {
        {"nothing", "", None},
        {"keys", "ab", None},
        {"ESC alone", "ab\x1b", 2},
        {"CSI alone", "a\x1b[", 1},
        {"SGR begun", "\x1b[<", 0},
        {"SGR without its last number", "a\x1b[<35;10;", 1},
        {"SGR without its final byte", "\x1b[<35;10;5", 0},
        {"urxvt begun", "\x1b[67;1", 0},
        {"the status answer begun", "x\x1b[0", 1},
        {"X10 without its bytes", "\x1b[M", 0},
        {"X10 with two of its three bytes", "\x1b[M" "C*", 0},
        {"X10 whose column byte is ESC, its row to come", "a\x1b[M" "C\x1b", 1},
        {"X10 whose bytes are ESC [, one to come", "\x1b[M\x1b[", 0},
        {"SGR of five-digit positions without its final byte", "\x1b[<35;12345;10000", 0},
        {"SGR of a three-digit button and five-digit positions", "\x1b[<128;12345;1234", 0},
        {"urxvt of five-digit positions", "\x1b[67;12345;1", 0},
        {"a report whole", "\x1b[<35;10;5M", None},
        {"X10 whole", "\x1b[M" "C*%", None},
        {"X10 whole, its column byte ESC", "\x1b[M" "C\x1b%", None},
        {"X10 whole, its row byte ESC: no ESC alone", "\x1b[M" "#4\x1b", None},
        {"X10 whole, its bytes ESC [ <", "\x1b[M\x1b[<", None},
        {"X10 whole, then ESC alone", "\x1b[M" "#4\x1b\x1b", 6},
        {"X10 whole, then a report begun", "\x1b[M" "#4&\x1b[<0;1", 6},
        {"a report begun, then X10 whole", "\x1b[<0;1\x1b[M" "#4&", None},
        {"a sixth digit of a position", "\x1b[<0;123456", None},
        {"a fourth digit of the button", "\x1b[<1234", None},
        {"a cursor key", "\x1b[A", None},
        {"SS3", "\x1bO", None},
        {"a fourth number", "\x1b[<35;10;5;", None},
        {"a private marker of no report", "\x1b[?1", None},
        {"longer than any report", "\x1b[<" + std::string(20, '1'), None},
        {"only the last ESC counts", "\x1b[<1;2\x1b[A", None},
    };
    for (const CutCase& c : cases) EXPECT_EQ(CutReportAt(c.bytes), c.at) << c.what;
}

namespace {
// Every mouse report of key_strings.h: the motion and the release in each form.
std::vector<std::string> EveryReport() {
    std::vector<std::string> reports;
    for (const MouseReportForm& form : MouseReportForms) {
        reports.push_back(form.motion);
        reports.push_back(form.release);
    }
    return reports;
}
}  // namespace

// After a pop-up, every report and the status answer cut at every point
// into two reads, keys around them: only the keys go on, and the status
// answer ends the wait for the reports when its second half comes.
TEST(TerminalAnswers, AReportCutBetweenReadsAfterAPopUpIsTakenOutWhole) {
    std::vector<std::string> reports = EveryReport();
    reports.push_back("\x1b[0n");
    for (const std::string& report : reports) {
        for (size_t cut = 1; cut < report.size(); ++cut) {
            AwaitedAnswers awaited;
            awaited.Expect(AnswerKind::Status);
            std::string first = "a" + report.substr(0, cut), second = report.substr(cut) + "b";
            const bool status = report == "\x1b[0n";
            EXPECT_FALSE(awaited.TakeAfterPopUp(first)) << report.substr(1) << " cut at " << cut;
            EXPECT_EQ(awaited.TakeAfterPopUp(second), status) << report.substr(1) << " cut at " << cut;
            EXPECT_EQ(first + second, "ab") << report.substr(1) << " cut at " << cut;
            EXPECT_EQ(awaited.Awaiting(), !status) << report.substr(1) << " cut at " << cut;
        }
    }
}

// What may begin a report but is followed by no more is given back as keys
// (a lone Escape after a pop-up), and what turns out to be no report goes on.
TEST(TerminalAnswers, WhatMayBeginAReportIsKeysWhenNoneFollows) {
    AwaitedAnswers awaited;
    awaited.Expect(AnswerKind::Status);
    std::string escape = "x\x1b";
    EXPECT_FALSE(awaited.TakeAfterPopUp(escape));
    EXPECT_EQ(escape, "x");
    EXPECT_TRUE(awaited.Held());
    EXPECT_EQ(awaited.TakeHeld(), "\x1b");
    std::string key_begun = "\x1b[1;", key_rest = "5A";
    awaited.TakeAfterPopUp(key_begun);
    EXPECT_EQ(key_begun, "");
    awaited.TakeAfterPopUp(key_rest);
    EXPECT_EQ(key_rest, "\x1b[1;5A");
    EXPECT_FALSE(awaited.Held());
}

// With no pop-up before it, each report cut at every point into two reads,
// keys around it, with kivopop's start answers awaited or not: the first
// read gives only the keys before it, the second the whole report and the
// keys after, so the child reads it in one piece. A lone ESC goes on (the
// hot-key filter holds it as long).
TEST(TerminalAnswers, AReportCutBetweenReadsGoesOnWhole) {
    for (const bool answers_awaited : {false, true}) {
        for (const std::string& report : EveryReport()) {
            for (size_t cut = 1; cut < report.size(); ++cut) {
                SCOPED_TRACE(report.substr(1) + " cut at " + std::to_string(cut) +
                             (answers_awaited ? ", answers awaited" : ""));
                AwaitedAnswers awaited;
                if (answers_awaited) ExpectStartAnswers(awaited);
                std::string first = "a" + report.substr(0, cut), second = report.substr(cut) + "b";
                awaited.Take(first);
                EXPECT_EQ(first, cut == 1 ? "a\x1b" : "a");
                awaited.Take(second);
                EXPECT_EQ(second, (cut == 1 ? report.substr(1) : report) + "b");
                EXPECT_FALSE(awaited.Held());
            }
        }
    }
}

// A held start of a report goes on as soon as a byte comes that cannot
// finish it, or when the wait for its rest is over; keys cut like a report
// come together again, and those that are no report's start pass.
TEST(TerminalAnswers, AHeldReportStartGoesOnWithWhatCannotFinishItOrAfterTheWait) {
    struct HeldCase {
        const char* what;
        std::vector<std::string> reads;
        std::vector<std::string> left;  // what goes on of each read
        std::string held;               // given back when the wait is over
    };
    const HeldCase cases[] = {
        {"SGR, then a letter", {"\x1b[<0;1", "x"}, {"", "\x1b[<0;1x"}, ""},
        {"urxvt, then Alt-R", {"\x1b[32;1", "\x1br"}, {"", "\x1b[32;1\x1br"}, ""},
        {"X10 finished, then a lone ESC", {"\x1b[M", " !!\x1b"}, {"", "\x1b[M !!\x1b"}, ""},
        {"a rest that never comes", {"x\x1b[<0;1"}, {"x"}, "\x1b[<0;1"},
        {"still cut after the second read", {"\x1b[M", "!"}, {"", ""}, "\x1b[M!"},
        {"Alt-R of the kitty protocol cut", {"\x1b[114;3", "u"}, {"", "\x1b[114;3u"}, ""},
        {"Alt-R cut after its ESC: the filter's", {"\x1b", "r"}, {"\x1b", "r"}, ""},
        {"an SS3 key cut: the filter's", {"\x1bO", "P"}, {"\x1bO", "P"}, ""},
        {"SGR of five-digit positions, then a sixth digit", {"\x1b[<0;12345", "6"}, {"", "\x1b[<0;123456"}, ""},
        {"X10 whose column byte is ESC, then its row", {"\x1b[M \x1b", "!"}, {"", "\x1b[M \x1b!"}, ""},
        {"X10 whose column byte is ESC, its row never comes", {"x\x1b[M \x1b"}, {"x"}, "\x1b[M \x1b"},
        {"X10 ending in ESC, then a lone ESC", {"\x1b[M", " !\x1b\x1b"}, {"", "\x1b[M !\x1b\x1b"}, ""},
    };
    for (const HeldCase& c : cases) {
        AwaitedAnswers awaited;
        for (size_t read = 0; read < c.reads.size(); ++read) {
            std::string bytes = c.reads[read];
            awaited.Take(bytes);
            EXPECT_EQ(bytes, c.left[read]) << c.what << ", read " << read + 1;
        }
        EXPECT_EQ(awaited.Held(), !c.held.empty()) << c.what;
        EXPECT_EQ(awaited.TakeHeld(), c.held) << c.what;
    }
}
