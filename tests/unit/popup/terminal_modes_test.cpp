// The mode tracker on the sequences programs use to set terminal modes, in
// the byte forms of xterm, VTE, kitty, rxvt and the Linux console, cut into
// writes at every position.
#include "terminal_modes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// One row of the mode table: the bytes a program writes and a check on the modes they leave
// behind. A row must end with its last sequence complete, since the test also expects the parser
// to be back at ground.
struct Case {
    const char* what;
    // Built from a literal, so it would end at a NUL byte; a row that needs one has to give its
    // length.
    std::string output;
    // Sees only the state after the last byte and looks just at the fields its row is about, so a
    // row says nothing of the other modes.
    std::function<bool(const TerminalModes&)> holds;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the loop.
const std::vector<Case>& Cases() {
    using M = const TerminalModes&;
    // Literals are split after an escape where a hex digit follows: "\x1b" "7" is ESC and 7, while
    // "\x1b7" would be read as one number. The region rows count on 24 lines: "\x1b[3r" ends at
    // 24, and 1;24 is the whole screen, kept as 0. The kitty row sets 5, ors in 2 to give 7, then
    // takes out 4, leaving 3. An ESC within a title or DCS string leaves the string, so the CSI
    // after it takes effect. A cursor style or modifyOtherKeys value of -1 means none was set.
    static const std::vector<Case> cases = {
        {"nothing set", "", [](M m) { return !m.cursor_keys && m.autowrap && m.mouse_tracking == 0 && m.shift == 0; }},
        {"application cursor keys", "\x1b[?1h", [](M m) { return m.cursor_keys; }},
        {"and back", "\x1b[?1h\x1b[?1l", [](M m) { return !m.cursor_keys; }},
        {"application keypad", "\x1b=", [](M m) { return m.keypad; }},
        {"numeric keypad", "\x1b=\x1b>", [](M m) { return !m.keypad; }},
        {"keypad by DECNKM", "\x1b[?66h", [](M m) { return m.keypad; }},
        {"several modes in one", "\x1b[?1;1000;1006;2004h",
         [](M m) { return m.cursor_keys && m.mouse_tracking == 1000 && m.mouse_encoding == 1006 && m.bracketed_paste; }},
        {"the last tracking mode counts", "\x1b[?1000h\x1b[?1003h", [](M m) { return m.mouse_tracking == 1003; }},
        {"resetting any tracking mode ends it", "\x1b[?1002h\x1b[?1000l", [](M m) { return m.mouse_tracking == 0; }},
        {"X10 mouse", "\x1b[?9h", [](M m) { return m.mouse_tracking == 9; }},
        {"urxvt encoding", "\x1b[?1015h", [](M m) { return m.mouse_encoding == 1015; }},
        {"another encoding's reset keeps it", "\x1b[?1006h\x1b[?1005l", [](M m) { return m.mouse_encoding == 1006; }},
        {"its own reset ends it", "\x1b[?1006h\x1b[?1006l", [](M m) { return m.mouse_encoding == 0; }},
        {"focus reports", "\x1b[?1004h", [](M m) { return m.focus_events; }},
        {"no wrap", "\x1b[?7l", [](M m) { return !m.autowrap; }},
        {"origin mode", "\x1b[?6h", [](M m) { return m.origin; }},
        {"insert mode", "\x1b[4h", [](M m) { return m.insert; }},
        {"reverse video screen", "\x1b[?5h", [](M m) { return m.reverse_screen; }},
        {"insert mode off", "\x1b[4h\x1b[4l", [](M m) { return !m.insert; }},
        {"scroll region", "\x1b[5;20r", [](M m) { return m.scroll_top == 5 && m.scroll_bottom == 20; }},
        {"region to the bottom", "\x1b[3r", [](M m) { return m.scroll_top == 3 && m.scroll_bottom == 24; }},
        {"the whole screen again", "\x1b[5;20r\x1b[r", [](M m) { return m.scroll_top == 0 && m.scroll_bottom == 0; }},
        {"the whole screen spelled out", "\x1b[1;24r", [](M m) { return m.scroll_top == 0; }},
        {"a region that is none is ignored", "\x1b[5;20r\x1b[10;5r", [](M m) { return m.scroll_top == 5; }},
        {"G0 line drawing", "\x1b(0", [](M m) { return m.charset[0] == '0' && m.charset[1] == 'B'; }},
        {"G1 line drawing, shifted in", "\x1b)0\x0e", [](M m) { return m.charset[1] == '0' && m.shift == 1; }},
        {"shifted out again", "\x1b)0\x0e\x0f", [](M m) { return m.shift == 0; }},
        {"DECRC brings the saved sets back", "\x1b(0\x1b" "7\x1b(B\x1b" "8", [](M m) { return m.charset[0] == '0'; }},
        {"DECRC brings origin mode back", "\x1b[?6h\x1b" "7\x1b[?6l\x1b" "8", [](M m) { return m.origin; }},
        {"the alternate screen saves them too", "\x1b(0\x1b[?1049h\x1b(B\x1b[?1049l", [](M m) { return m.charset[0] == '0'; }},
        {"soft reset", "\x1b[?1h\x1b[?7l\x1b[5;9r\x1b(0\x1b[!p",
         [](M m) { return !m.cursor_keys && m.autowrap && m.scroll_top == 0 && m.charset[0] == 'B'; }},
        {"full reset", "\x1b[?1000h\x1b[?2004h\x1b)0\x0e\x1b" "c",
         [](M m) { return m.mouse_tracking == 0 && !m.bracketed_paste && m.shift == 0 && m.charset[1] == 'B'; }},
        {"cursor style", "\x1b[5 q", [](M m) { return m.cursor_style == 5; }},
        {"kitty keyboard pushed", "\x1b[>1u", [](M m) { return m.kitty_flags == 1; }},
        {"pushed twice, popped once", "\x1b[>1u\x1b[>3u\x1b[<u", [](M m) { return m.kitty_flags == 1; }},
        {"set, or-ed, taken out", "\x1b[=5;1u\x1b[=2;2u\x1b[=4;3u", [](M m) { return m.kitty_flags == 3; }},
        {"modifyOtherKeys", "\x1b[>4;2m", [](M m) { return m.modify_other_keys == 2; }},
        {"a mode inside a title is no mode", "\x1b]0;\x1b[?1h", [](M m) { return m.cursor_keys; }},
        {"SO inside a title", "\x1b]0;a\x0e\x07", [](M m) { return m.shift == 0; }},
        {"a sequence inside a DCS string", "\x1bPx\x1b[?2004h", [](M m) { return m.bracketed_paste; }},
        {"CAN aborts the sequence", "\x1b[?1\x18h", [](M m) { return !m.cursor_keys; }},
        {"SGR changes no mode", "\x1b[1;31;4m", [](M m) { return m.autowrap && !m.cursor_keys; }},
        {"a sub-parameter joins no digits: 1:006 is not mode 1006", "\x1b[?1:006h",
         [](M m) { return m.mouse_encoding == 0 && !m.cursor_keys; }},
        {"a mode with sub-parameters is none of these", "\x1b[>4:2m\x1b[2:1 q",
         [](M m) { return m.modify_other_keys == -1 && m.cursor_style == -1; }},
        {"a number too long stays at the largest", "\x1b[1234567 q", [](M m) { return m.cursor_style == 999999; }},
        {"text with UTF-8 between", "a\xc3\xa9\x1b[?2004h\xe6\xbc\xa2", [](M m) { return m.bracketed_paste; }},
    };
    return cases;
}

TEST(TerminalModes, EveryCaseInOneWriteAndCutAtEveryPosition) {
    for (const Case& c : Cases()) {
        // Both ends count: a cut at 0 or at the full size makes one write empty, which must change
        // nothing. The five bytes of "\x1b[?1h" are thus tried in six ways.
        for (size_t cut = 0; cut <= c.output.size(); ++cut) {
            // The checks yield only true or false, so this trace is what tells which row and which
            // cut failed.
            SCOPED_TRACE(std::string(c.what) + ", cut at " + std::to_string(cut));
            // A new tracker for each cut, or modes left by the one before could make a check pass.
            ModeTracker tracker;
            // Comes before the bytes, because a region without a bottom takes it from the height
            // known when the sequence is read.
            tracker.Resize(24);
            tracker.Feed(c.output.data(), cut);
            // Goes on in the middle of whatever the first write left open, so the parser's state
            // has to outlast a call.
            tracker.Feed(c.output.data() + cut, c.output.size() - cut);
            EXPECT_TRUE(c.holds(tracker.Modes()));
            // Shows that no sequence or string is left open, even where CAN broke one off.
            EXPECT_TRUE(tracker.AtGround());
        }
    }
}

// Without UTF-8, bytes 0x80-0x9F are C1 controls, each ESC and the byte
// 0x40 below it (in a string only ST is); with UTF-8 they are continuation
// bytes. A single shift waits for one character, not for a control.
TEST(TerminalModes, C1ControlsWithoutUtf8AndSingleShifts) {
    struct C1Case {
        const char* what;
        std::string output;
        bool utf8;
        // Ground and pending are separate: after SS2 the sequence is complete, so the parser is at
        // ground, yet the shift still waits for its character.
        bool ground, pending, cursor_keys;
    };
    // For example 0x9B less 0x40 is 0x5B, the "[" of a CSI. An OSC left open keeps ground false,
    // and the 0x9B inside it starts nothing, so the cursor keys stay off. After SS2 a carriage
    // return and a whole CSI leave the shift pending, while "x" uses it up; so does 0xE9, which
    // lies above the C1 range.
    const C1Case cases[] = {
        {"CSI as a C1 control", "\x9b?1h", false, true, false, true},
        {"a C1 CSI cut before its end", "\x9b?1", false, false, false, false},
        {"0x9B in UTF-8: no CSI", "\x9b?1h", true, true, false, false},
        {"an OSC as a C1 control, ended by a C1 ST", "\x9d" "0;title\x9c", false, true, false, false},
        {"C1 bytes in an OSC are its own", "\x9d" "0;\x9b?1h", false, false, false, false},
        {"a DCS as a C1 control", "\x90" "q", false, false, false, false},
        {"SS2", "\x1bN", true, true, true, false},
        {"SS3 as a C1 control", "\x8f", false, true, true, false},
        {"a control and a sequence after a single shift", "\x1bN\r\x1b[?1h", true, true, true, true},
        {"the character it applies to", "\x1bNx", true, true, false, false},
        {"a Latin-1 character it applies to", "\x1bO\xe9", false, true, false, false},
    };
    for (const C1Case& c : cases) {
        // No height is given, as no row here sets a scroll region.
        ModeTracker tracker(c.utf8);
        tracker.Feed(c.output.data(), c.output.size());
        EXPECT_EQ(tracker.AtGround(), c.ground) << c.what;
        EXPECT_EQ(tracker.ShiftPending(), c.pending) << c.what;
        EXPECT_EQ(tracker.Modes().cursor_keys, c.cursor_keys) << c.what;
    }
}

TEST(TerminalModes, ARegionThatNoLongerFitsIsDroppedOnResize) {
    ModeTracker tracker;
    tracker.Resize(40);
    // Seven bytes: ESC, "[", "5", ";", "3", "0" and "r", without the literal's closing NUL.
    tracker.Feed("\x1b[5;30r", 7);
    tracker.Resize(50);
    // A taller screen leaves the region as it was set; its bottom does not move along with the
    // height.
    EXPECT_EQ(tracker.Modes().scroll_bottom, 30);
    tracker.Resize(25);
    EXPECT_EQ(tracker.Modes().scroll_top, 0);
}
}  // namespace
