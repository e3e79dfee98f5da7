// Runs of plain text in the child's output: where they end, sixteen bytes at
// a time or not, and the pen at a run's end from its pen sequences.
#include "plain_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainRun, EndsAtTheFirstByteOfNoRun) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t end;
    };
    const std::string line = "000000000001 the quick brown fox jumps over the lazy dog\r\n";  // 59 bytes
    const Case cases[] = {
        {"nothing", "", 0},
        {"text, tabs and backspaces", "a\tb\bc\r\n", 7},
        {"many lines", line + line + line, 3 * line.size()},
        {"a line of colour", "\x1b[31m" + line + "\x1b[m", 5 + line.size() + 3},
        {"pen and erase among text", "ab\x1b[1;4mcd\x1b[Kef\x1b[38:2::1:2:3m", 29},
        {"a control that is no plain text", line + "\x07" + line, line.size()},
        {"ESC alone", line + "\x1b", line.size()},
        {"a pen cut at the end", line + "\x1b[3", line.size()},
        {"a private mode", line + "\x1b[?25l" + line, line.size()},
        {"a cursor move", "abc\x1b[5;5Habc", 3},
        {"a pen with an intermediate byte", "abc\x1b[1 m", 3},
        {"DEL", std::string(40, 'x') + "\x7f", 40},
        {"beyond ASCII, past sixteen bytes", std::string(17, 'x') + "\xc3\xa9", 17},
        {"beyond ASCII in the first sixteen", "ab\xc3\xa9" + std::string(20, 'x'), 2},
        {"a vertical tab", std::string(31, 'x') + "\v", 31},
        {"a pen longer than a pen of running text", "a\x1b[" + std::string(40, '1') + "m", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainRunEnd(c.bytes.data(), 0, c.bytes.size()), c.end) << c.what;
}

TEST(PlainRun, ItsPenIsThatOfItsPensSinceTheLastReset) {
    struct Case {
        const char* what;
        std::string run;
        std::string pen;
    };
    const Case cases[] = {
        {"no pen", "text\r\n", ""},
        {"pens without a reset, in order", "\x1b[1ma\x1b[31mb\x1b[Kc", "\x1b[1m\x1b[31m"},
        {"a plain pen resets", "\x1b[1ma\x1b[mb\x1b[32mc", "\x1b[m\x1b[32m"},
        {"SGR 0 resets", "\x1b[1ma\x1b[0mb", "\x1b[0m"},
        {"zeros reset", "\x1b[1ma\x1b[00;4mb", "\x1b[00;4m"},
        {"a first parameter left out resets", "\x1b[1ma\x1b[;4mb", "\x1b[;4m"},
        {"a colour whose number holds a zero does not", "\x1b[1ma\x1b[30mb\x1b[10mc", "\x1b[1m\x1b[30m\x1b[10m"},
        {"zero as a later parameter does not", "\x1b[4ma\x1b[1;0mb", "\x1b[4m\x1b[1;0m"},
        {"zero with a sub-parameter does not", "\x1b[4ma\x1b[0:1mb", "\x1b[4m\x1b[0:1m"},
        {"an erase is no pen", "\x1b[mab\x1b[K\x1b[2K", "\x1b[m"},
    };
    for (const Case& c : cases) EXPECT_EQ(PenOfRun(c.run.data(), 0, c.run.size()), c.pen) << c.what;
}

}  // namespace
