// The ground-state tracker on the byte forms of terminal output: complete
// and unfinished escape sequences, strings and UTF-8 characters, however
// the output is cut into writes.
#include "safe_moment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Terminal output is fed to a SafeMomentTracker, which is then asked whether it stands at ground,
// that is, outside any unfinished sequence, string or character. One table of outputs serves two
// tests, fed whole and fed in two pieces, and the tracker must carry its state from one Feed to
// the next for both to agree. The remaining tests cover stopping at the first safe moment and a
// tracker without UTF-8.
struct Case {
    const char* what;
    std::string output;
    bool ground;  // the output ends in the ground state
};

const std::vector<Case>& Cases() {
    // Built on the first call and shared afterwards. Some literals are split, as in "\x1b" "7",
    // because a hex escape takes in as many hex digits as follow; joined, the 7 would become part
    // of the number.
    static const std::vector<Case> cases = {
        {"nothing", "", true},
        {"text", "hello\r\n", true},
        {"ESC alone", "\x1b", false},
        {"CSI begun", "\x1b[", false},
        {"CSI parameters", "\x1b[1;31", false},
        {"SGR complete", "\x1b[1;31m", true},
        {"private mode", "\x1b[?1049h", true},
        {"intermediate byte", "\x1b[2 q", true},
        {"designation begun", "\x1b(", false},
        {"designation", "\x1b(0", true},
        {"DECSC", "\x1b" "7", true},
        {"OSC ended by BEL", "\x1b]0;title\x07", true},
        {"OSC ended by ST", "\x1b]0;title\x1b\\", true},
        {"OSC open", "\x1b]0;title", false},
        {"OSC with ESC of its ST", "\x1b]0;title\x1b", false},
        {"hyperlink around text", "\x1b]8;;http://x/\x1b\\link\x1b]8;;\x1b\\", true},
        {"DCS open", "\x1bPq#0;2;0;0;0", false},
        {"DCS ended", "\x1bP1$r0m\x1b\\", true},
        {"BEL does not end a DCS", "\x1bPabc\x07", false},
        {"APC", "\x1b_data\x1b\\", true},
        {"PM open", "\x1b^data", false},
        {"SOS open", "\x1bXdata", false},
        {"CAN aborts a CSI", "\x1b[1;2\x18", true},
        {"SUB aborts an OSC", "\x1b]0;x\x1a", true},
        {"CAN aborts a UTF-8 character", "\xe6\xbc\x18", true},
        {"a control inside a CSI is carried out", "\x1b[\n5m", true},
        {"still in the CSI after a control", "\x1b[\n", false},
        {"ESC inside a CSI starts anew", "\x1b[1\x1b[2m", true},
        {"ESC of a string, then a new sequence", "\x1b]0;x\x1b[1m", true},
        {"two-byte character begun", "\xc3", false},
        {"two-byte character", "\xc3\xa9", true},
        {"three-byte character begun", "\xe6\xbc", false},
        {"three-byte character", "\xe6\xbc\xa2", true},
        {"four-byte character begun", "\xf0\x9f\x98", false},
        {"four-byte character", "\xf0\x9f\x98\x80", true},
        {"a character cut by text", "\xc3" "a", true},
        {"a character cut by a new lead byte", "\xc3\xe6\xbc", false},
        {"a character cut by ESC", "\xc3\x1b", false},
        {"a stray continuation byte", "\xa9", true},
        {"bytes that never begin a character", "\xc0\xff", true},
        {"DEL inside a CSI", "\x1b[1\x7fm", true},
    };
    return cases;
}

TEST(SafeMoment, EveryCaseEndsInTheRightState) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        SafeMomentTracker tracker;
        tracker.Feed(c.output.data(), c.output.size());
        EXPECT_EQ(tracker.AtGround(), c.ground);
    }
}

TEST(SafeMoment, CutAtEveryPositionTheResultIsTheSame) {
    for (const Case& c : Cases()) {
        // Both pieces hold at least one byte, so outputs of no or one byte have no cut to try.
        for (size_t cut = 1; cut < c.output.size(); ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", cut at " + std::to_string(cut));
            SafeMomentTracker tracker;
            tracker.Feed(c.output.data(), cut);
            tracker.Feed(c.output.data() + cut, c.output.size() - cut);
            EXPECT_EQ(tracker.AtGround(), c.ground);
            // The state after a prefix is the state after its bytes one by one.
            SafeMomentTracker whole, stepped;
            whole.Feed(c.output.data(), cut);
            for (size_t i = 0; i < cut; ++i) stepped.Step(static_cast<uint8_t>(c.output[i]));
            // Comparing the state itself is stricter than AtGround, which cannot tell one
            // unfinished form from another.
            EXPECT_EQ(whole.Now(), stepped.Now());
        }
    }
}

TEST(SafeMoment, FeedUntilGroundStopsAtTheFirstSafeMoment) {
    struct Stop {
        std::string output;
        size_t fed;  // bytes fed when it stops
    };
    // Feeding stops right after the byte that completes something: ESC, "[", "1" and "m" make 4,
    // and the title string with its BEL makes 6, leaving the sequence behind it unfed. "abc" gives
    // 1 although the tracker starts at ground, so a byte is fed before the state is looked at.
    const Stop stops[] = {
        {"\x1b[1mtext", 4},
        {"\xe6\xbc\xa2more", 3},
        {"\x1b]0;t\x07\x1b[m", 6},
        {"abc", 1},
        {"\x1b[", 2},  // no safe moment: everything fed
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.output);
        SafeMomentTracker tracker;
        EXPECT_EQ(tracker.FeedUntilGround(stop.output.data(), stop.output.size()), stop.fed);
    }
}

TEST(SafeMoment, WithoutUtf8EveryByteIsACharacter) {
    // With false, 0xC3 no longer waits for a continuation byte and leaves the tracker at ground.
    // Escape sequences are still followed, so an open CSI is not a safe moment.
    SafeMomentTracker tracker(false);
    tracker.Feed("\xc3", 1);
    EXPECT_TRUE(tracker.AtGround());
    tracker.Feed("\x1b[", 2);
    EXPECT_FALSE(tracker.AtGround());
}
}  // namespace
