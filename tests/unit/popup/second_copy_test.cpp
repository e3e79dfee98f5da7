// The number of a pseudo-terminal read from a master's /proc fdinfo text.
#include "second_copy.h"

#include <gtest/gtest.h>

namespace {
TEST(SecondCopy, MasterIndexFromFdinfo) {
    struct Case {
        const char* fdinfo;
        long index;
    };
    const Case cases[] = {
        {"pos:\t0\nflags:\t02100002\nmnt_id:\t24\nino:\t85\ntty-index:\t7\n", 7},
        {"tty-index:\t0", 0},
        {"tty-index: 12\n", 12},
        {"pos:\t0\nflags:\t0100000\n", -1},  // no master: an ordinary file
        {"tty-index:\t\n", -1},
        {"tty-index:\t3x\n", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MasterIndexInFdinfo(c.fdinfo), c.index) << c.fdinfo;
}
}  // namespace
