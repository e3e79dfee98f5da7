// Long work that can be left: work shorter than LongWorkMs never reads the
// input; longer work reads it on, stops at Escape or at the end of the
// input and keeps every other key queued; a listing stopped so gives
// nothing and leaves nothing half named behind.
#include "work_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "files/dos_aliases.h"
#include "headless_backend.h"
#include "input/input.h"
#include "temp_dir.h"

namespace {
// The headless backend with a clock that moves 10 ms at every look, as it
// does for work that takes its time.
int64_t ticking_ms = 0;
void InstallTickingClock() {
    ConsoleBackend backend = Backend();
    backend.NowMs = [] { return ticking_ms += 10; };
    InstallBackend(backend);
}

std::vector<int> QueuedKeys() {
    std::vector<int> keys;
    while (KeyWaiting()) keys.push_back(TakeKey());
    return keys;
}

class WorkCheck : public testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        InstallTickingClock();
    }
    void TearDown() override { ResetHeadless(); }
};
}  // namespace

TEST_F(WorkCheck, LongWorkReadsTheInputAndStopsAtEscape) {
    struct Case {
        const char* what;
        std::string typed;
        bool input_ends;
        int questions;  // 10 ms apart
        bool goes_on;
        std::vector<int> queued;
    };
    const Case cases[] = {
        {"short work leaves the keys unread", "\x1b", false, 15, true, {}},
        {"Escape stops long work", "\x1b", false, 40, false, {27}},
        {"other keys wait for what follows", "ab\x1b[B", false, 40, true, {'a', 'b', -80}},
        {"Escape after other keys", "a\x1b", false, 40, false, {'a', 27}},
        {"Alt-X is no Escape", "\x1bx", false, 40, true, {-45}},
        {"the end of the input stops it", "", true, 40, false, {27}},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        InstallTickingClock();
        HeadlessInput(c.typed);
        if (c.input_ends) HeadlessEndOfInput();
        StartWork();
        bool going_on = true;
        for (int i = 0; i < c.questions; ++i) going_on = WorkGoesOn();
        EXPECT_EQ(going_on, c.goes_on) << c.what;
        EXPECT_EQ(WorkStopped(), !c.goes_on) << c.what;
        EXPECT_EQ(QueuedKeys(), c.queued) << c.what;
    }
}

TEST_F(WorkCheck, StoppedWorkStaysStoppedUntilTheNextStart) {
    HeadlessInput("\x1b");
    StartWork();
    while (WorkGoesOn()) {
    }
    ResetInput();  // the Escape taken
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(WorkGoesOn());
    StartWork();
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(WorkGoesOn());
}

TEST_F(WorkCheck, AListingLeftByEscapeGivesNothingAndNamesNothingHalf) {
    TempDir dir;
    for (int i = 0; i < 3000; ++i) dir.Write("longfilename-" + std::to_string(100000 + i) + ".txt", "");
    HeadlessInput("\x1b");
    StartWork();
    std::vector<DosEntry> entries;
    errno = 0;
    EXPECT_FALSE(ListDosDirectory(dir.path(), entries));
    EXPECT_EQ(errno, EINTR);
    EXPECT_TRUE(entries.empty());
    ResetInput();
    StartWork();
    ASSERT_TRUE(ListDosDirectory(dir.path(), entries));
    ASSERT_EQ(entries.size(), 3000u);
    std::vector<DosEntry> fresh = entries;
    NameDosEntries(fresh);
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].dos, fresh[i].dos) << entries[i].host;
}

// Naming many names is left too, also while they are sorted: with the
// clock at 10 ms a look, 100000 names are not sorted in 0.2 s.
TEST_F(WorkCheck, NamingLeftByEscapeSaysSo) {
    std::vector<DosEntry> entries;
    for (int i = 0; i < 100000; ++i) entries.push_back(DosEntry{"name-" + std::to_string(999999 - i) + ".txt", "", true});
    HeadlessInput("\x1b");
    StartWork();
    EXPECT_FALSE(NameDosEntries(entries));
    ResetInput();
    StartWork();
    ASSERT_TRUE(NameDosEntries(entries));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const DosEntry& a, const DosEntry& b) { return a.host < b.host; }));
    EXPECT_EQ(entries.front().dos, "NAME-9~1.TXT");
}
