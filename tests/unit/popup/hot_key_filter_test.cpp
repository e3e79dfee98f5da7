// The hot-key filter on the byte forms terminals send: Alt-R taken out in
// each of its forms, everything else passed on unchanged, and the same
// result however the input is cut into reads.
#include "hot_key_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs a table of key inputs through HotKeyFilter and compares the bytes let through and the
// number of hot keys with what each entry expects. Filter() gives every run a new filter, since
// bytes held between reads and the paste state live in it, and gathers both results here. Three
// tests share the table and differ only in how they cut the input, so a new entry is checked
// whole, split and byte by byte. The last test calls the filter directly to check its return
// value, Pending() and InPaste().
struct Result {
    std::string out;
    int hot = 0;
};

// Feeds the parts as separate reads, going on after each hot key, then
// lets the wait for a held ESC run out.
Result Filter(const std::vector<std::string>& parts) {
    HotKeyFilter filter;
    Result result;
    for (const std::string& part : parts) {
        size_t used = 0;
        while (used < part.size()) {
            bool hot = false;
            // Feed returns how many bytes it took and may stop early, so the loop resumes behind
            // them: "a", ESC, "rb" takes 3 bytes with a hot key, then 1. A return of 0 would loop
            // forever.
            used += filter.Feed(part.data() + used, part.size() - used, result.out, hot);
            result.hot += hot ? 1 : 0;
        }
    }
    // Flushed once, after the last part: a flush between parts would release a held ESC before its
    // "r" arrived. Without this one, "x" ESC would yield only "x".
    filter.Flush(result.out);
    return result;
}

struct Case {
    const char* what;
    std::string input;
    std::string passed;  // what reaches the child
    // Counted apart from the bytes, because a key can be taken out without a request: the release
    // event passes nothing and counts 0.
    int hot;             // hot keys found
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"plain keys", "abc\r", "abc\r", 0},
        {"meta sends escape (xterm, VTE, kitty, alacritty, tmux, Linux console)", "\x1br", "", 1},
        {"between other keys", "a\x1brb", "ab", 1},
        {"kitty protocol and fixterms", "\x1b[114;3u", "", 1},
        {"kitty with Caps Lock", "\x1b[114;67u", "", 1},
        {"kitty with Num Lock", "\x1b[114;131u", "", 1},
        {"kitty with both locks", "\x1b[114;195u", "", 1},
        {"kitty press event", "\x1b[114;3:1u", "", 1},
        {"kitty repeat event", "\x1b[114;3:2u", "", 1},
        {"kitty release event: taken out, no request", "\x1b[114;3:3u", "", 0},
        {"kitty with the shifted key", "\x1b[114:82;3u", "", 1},
        {"xterm modifyOtherKeys", "\x1b[27;3;114~", "", 1},
        {"modifyOtherKeys with Caps Lock bit", "\x1b[27;67;114~", "", 1},
        {"two in one read", "\x1br\x1b[114;3u", "", 2},
        {"ESC ESC r: the first ESC goes on", "\x1b\x1br", "\x1b", 1},
        {"Alt-Shift-R as meta", "\x1bR", "\x1bR", 0},
        {"Ctrl-Alt-R as meta", "\x1b\x12", "\x1b\x12", 0},
        {"Alt-Shift-R, kitty (shifted code)", "\x1b[82;3u", "\x1b[82;3u", 0},
        {"Alt-Shift-R, kitty (modifier)", "\x1b[114;4u", "\x1b[114;4u", 0},
        {"Ctrl-Alt-R, kitty", "\x1b[114;7u", "\x1b[114;7u", 0},
        {"plain r, kitty", "\x1b[114u", "\x1b[114u", 0},
        {"Alt-Super-R, kitty", "\x1b[114;11u", "\x1b[114;11u", 0},
        {"Alt-Shift-R, modifyOtherKeys", "\x1b[27;4;114~", "\x1b[27;4;114~", 0},
        {"Alt-R with another key, modifyOtherKeys", "\x1b[27;3;82~", "\x1b[27;3;82~", 0},
        {"cursor keys, CSI and SS3", "\x1b[A\x1bOB\x1b[1;3C", "\x1b[A\x1bOB\x1b[1;3C", 0},
        {"SS3 r (keypad) is no hot key", "\x1bOr", "\x1bOr", 0},
        {"function key", "\x1b[15~", "\x1b[15~", 0},
        {"SGR mouse report", "\x1b[<0;10;5M\x1b[<0;10;5m", "\x1b[<0;10;5M\x1b[<0;10;5m", 0},
        {"X10 mouse report whose position bytes are ESC r", "\x1b[M \x1br", "\x1b[M \x1br", 0},
        {"X10 mouse report whose bytes are ESC [ A", "\x1b[M\x1b[A", "\x1b[M\x1b[A", 0},
        {"X10 mouse report ending in ESC, then Alt-R", "\x1b[M !\x1b\x1br", "\x1b[M !\x1b", 1},
        {"lone ESC at the end", "x\x1b", "x\x1b", 0},
        {"unfinished CSI at the end goes on as it is", "\x1b[114;3", "\x1b[114;3", 0},
        {"an overlong CSI", "\x1b[" + std::string(60, '1') + "u", "\x1b[" + std::string(60, '1') + "u", 0},
        {"Alt-R inside a paste", "\x1b[200~a\x1brb\x1b[201~", "\x1b[200~a\x1brb\x1b[201~", 0},
        {"kitty form inside a paste", "\x1b[200~\x1b[114;3u\x1b[201~", "\x1b[200~\x1b[114;3u\x1b[201~", 0},
        {"after the paste again", "\x1b[200~x\x1b[201~\x1br", "\x1b[200~x\x1b[201~", 1},
        {"a false paste end inside", "\x1b[200~\x1b[20\x1br\x1b[201~\x1br", "\x1b[200~\x1b[20\x1br\x1b[201~", 1},
        {"UTF-8 text", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", 0},
    };
    return cases;
}

TEST(HotKeyFilter, EveryCaseInOneRead) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const Result result = Filter({c.input});
        EXPECT_EQ(result.out, c.passed);
        EXPECT_EQ(result.hot, c.hot);
    }
}

TEST(HotKeyFilter, EveryCaseCutIntoTwoReadsAtEveryPosition) {
    for (const Case& c : Cases()) {
        // From 1 to size - 1, so neither read is empty. ESC "r" has the single cut 1, where the
        // ESC must be held over to the next read.
        for (size_t cut = 1; cut < c.input.size(); ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", cut at " + std::to_string(cut));
            const Result result = Filter({c.input.substr(0, cut), c.input.substr(cut)});
            EXPECT_EQ(result.out, c.passed);
            EXPECT_EQ(result.hot, c.hot);
        }
    }
}

TEST(HotKeyFilter, EveryCaseByteByByte) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> bytes;
        // Count and character: a string of one byte.
        for (char byte : c.input) bytes.emplace_back(1, byte);
        const Result result = Filter(bytes);
        EXPECT_EQ(result.out, c.passed);
        EXPECT_EQ(result.hot, c.hot);
    }
}

TEST(HotKeyFilter, FeedStopsAfterTheHotKeyAndHoldsOnlyPossiblePrefixes) {
    HotKeyFilter filter;
    std::string out;
    bool hot = false;
    const std::string input = "ab\x1brcd";
    EXPECT_EQ(filter.Feed(input.data(), input.size(), out, hot), 4u);  // the rest is the caller's
    EXPECT_TRUE(hot);
    EXPECT_EQ(out, "ab");

    // An ESC at the end of a read waits; another ESC, or the wait, lets it go.
    out.clear();
    filter.Feed("x\x1b", 2, out, hot);
    EXPECT_FALSE(hot);
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(filter.Pending());
    filter.Flush(out);
    EXPECT_EQ(out, "x\x1b");
    EXPECT_FALSE(filter.Pending());

    // A paste start seen: inside it nothing is held.
    out.clear();
    filter.Feed("\x1b[200~\x1b", 7, out, hot);
    EXPECT_TRUE(filter.InPaste());
    EXPECT_FALSE(filter.Pending());
    EXPECT_EQ(out, "\x1b[200~\x1b");

    // An X10 mouse report's bytes go on as they come, ESC among them: none
    // waits as the start of a key, however the report is cut.
    HotKeyFilter mouse;
    out.clear();
    mouse.Feed("\x1b[M", 3, out, hot);
    mouse.Feed(" \x1b", 2, out, hot);
    EXPECT_FALSE(mouse.Pending());
    EXPECT_EQ(out, "\x1b[M \x1b");
}
}  // namespace
