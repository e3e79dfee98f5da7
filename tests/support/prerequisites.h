// What a test needs of the machine beyond the build: a print scheduler, a
// printer description. Under CI (CI set, and not "false" or "0") a lack is
// a failure that shows what was seen, so a green CI run means every path
// ran; elsewhere the test is skipped, and the reason goes once a test to
// the file KIVO_SKIPPED names, which scripts/test.sh sums up at the end.
#pragma once
#include <gtest/gtest.h>

#include <string>

bool UnderCi();
// Writes `why` to the list of skips and gives it back.
std::string NoteSkip(const std::string& why);

// In a test body or SetUp: goes on when `condition` holds; otherwise fails
// under CI and skips elsewhere, in both cases with `why`.
#define REQUIRE_OR_SKIP(condition, why) \
    if (condition) {                    \
    } else if (UnderCi()) {             \
        FAIL() << (why);                \
    } else                              \
        GTEST_SKIP() << NoteSkip(why)
