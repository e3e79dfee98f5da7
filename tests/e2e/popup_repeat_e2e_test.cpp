// kivopop hosting a child whose output asks to repeat a character that
// takes no cell (REP after a lone combining mark, also one a selective
// erase leaves, or after a C1 control's code point) or a wide one past the
// screen's edge, or writing C1 controls' code points in UTF-8 (which the
// emulator would draw a column back), or stacking more wide combining
// marks on a character than the screen is wide: the pop-up
// still comes at Alt-R, shows the child's screen and puts it back, and the
// child's later output is relayed. The terminal here is guarded as the
// model is (its emulator is libvterm too).
#include <gtest/gtest.h>

#include <string>

#include "popup_host_fixture.h"
#include "pty_screen.h"

namespace {
using namespace popup_host;

TEST(PopUpRepeat, ARepeatOfNoCharacterLeavesThePopUpAndTheRelayWorking) {
    struct Case {
        const char* what;
        const char* output;  // printf's format: octal escapes
    };
    const Case cases[] = {
        {"REP after a lone mark that a selective erase leaves",
         "\\033[1;80H\\033[1\"qx\\033[1;79H\\314\\201\\033[1;80H\\033[?K\\033[3b"},
        {"REP after a lone combining mark", "x\\033[5;5H\\314\\201\\033[3b"},
        {"REP after a C1 control's code point", "xy\\302\\205\\033[3b"},
        {"REP of a wide character at the last column", "\\346\\227\\245\\033[1;80H\\033[b"},
        {"more wide combining marks after a character than the screen is wide",
         "a\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231"
         "\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231"
         "\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231"
         "\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231"
         "\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231"
         "\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231\\343\\202\\231b"},
        {"C1 controls' code points, then an erase and an insertion",
         "\\302\\200\\033[X\\302\\205\\033[K\\033[4h\\302\\237x\\033[4l"},
    };
    // Under UTF-8 on 25 rows, where the pop-up shows, and under C on 24,
    // where it is a notice that the terminal is too small: either way the
    // model has caught up with the output, and the screen comes back.
    struct Terminal {
        const char* locale;
        int rows;
        bool (*shown)(const PtyScreen&);
    };
    for (const Terminal terminal : {Terminal{"C.UTF-8", 25, PopUpShown}, Terminal{"C", 24, NoticeShown}})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(terminal.locale) + ", " + std::to_string(terminal.rows) + " rows: " + c.what);
            // The output, then a line at row 10; a key, then more output.
            const std::string script = std::string("printf '") + c.output +
                                       "\\033[10;1Hready'; stty raw -echo; head -c 1 > /dev/null; "
                                       "printf '\\033[11;1Hafter'; exec cat > /dev/null";
            PtyOptions options = Kivopop({"/bin/sh", "-c", script});
            options.guarded = true;
            options.env["LANG"] = terminal.locale;
            options.rows = terminal.rows;
            PtyScreen screen(options);
            ASSERT_TRUE(screen.WaitForText(10, 1, "ready", Long));
            screen.Settle(milliseconds(200));
            const std::string before = screen.Snapshot();
            PopUpAndLeave(screen, Xterm::AltR, before, terminal.shown);
            screen.Send("k");
            EXPECT_TRUE(screen.WaitForText(11, 1, "after", Long)) << screen.RowText(11);
        }
}

}  // namespace
