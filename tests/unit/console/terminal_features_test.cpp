// What the terminal can do, decided from the environment of each terminal
// family (xterm, VTE, kitty, alacritty, rxvt-unicode, tmux, GNU screen, the
// Linux console) and from its answer on the alternate screen.
#include "backends/terminal_features.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Every variable cleared before a case. The cases never set LC_ALL or LC_CTYPE, but by the locale
// rules both override LANG, so a value from the developer's shell could change the UTF-8 results.
constexpr const char* Names[] = {"TERM", "NO_COLOR", "COLORTERM", "TMUX", "LC_ALL", "LC_CTYPE", "LANG"};

// Sets the environment for one case and puts the test's own back after.
class Environment {
public:
    // Copies each value before unsetenv, since the pointer from getenv need not stay valid after
    // it. Afterwards none of the names is set.
    Environment() {
        for (size_t i = 0; i < std::size(Names); ++i) {
            const char* value = std::getenv(Names[i]);
            had_[i] = value != nullptr;
            if (value != nullptr) saved_[i] = value;
            unsetenv(Names[i]);
        }
    }
    // A variable that was absent is removed again, not set to an empty string, so nothing a case
    // set outlives it.
    ~Environment() {
        for (size_t i = 0; i < std::size(Names); ++i) {
            if (had_[i])
                setenv(Names[i], saved_[i].c_str(), 1);
            else
                unsetenv(Names[i]);
        }
    }
    // Null leaves the variable unset, as the constructor left it, while "" sets it to an empty
    // value. The empty NO_COLOR case needs that difference.
    void Set(const char* name, const char* value) {
        if (value != nullptr) setenv(name, value, 1);
    }

private:
    // Kept apart from the saved text because an empty string there could mean either unset or set
    // to nothing.
    bool had_[std::size(Names)] = {};
    std::string saved_[std::size(Names)];
};

TEST(TerminalFeatures, EachTerminalFamilyByItsEnvironment) {
    struct Case {
        const char* what;
        const char *term, *no_color, *colorterm, *tmux, *lang;
        // The table expects 1 for a non-empty NO_COLOR, for dumb, vt100, the -mono and -m names
        // and a missing TERM, and 7 otherwise. It is independent of direct_colour: the NO_COLOR
        // row has 1 and still expects direct colour.
        int monitor_kind;
        bool mouse, direct_colour, utf8;
        bool alt_screen[3];  // the terminal said nothing, said it has none, said it has one
    };
    // Only the two tmux rows set this. With it, a TERM of screen-256color expects an alternate
    // screen even when the terminal said nothing; the GNU screen row, without it, expects none
    // until the answer is 1.
    const char* Tmux = "/tmp/tmux-1000/default,4711,0";
    const Case cases[] = {
        {"xterm", "xterm-256color", nullptr, nullptr, nullptr, "en_US.UTF-8", 7, true, false, true, {true, false, true}},
        {"VTE", "xterm-256color", nullptr, "truecolor", nullptr, "en_US.UTF-8", 7, true, true, true, {true, false, true}},
        {"kitty", "xterm-kitty", nullptr, "truecolor", nullptr, "C.UTF-8", 7, true, true, true, {true, false, true}},
        {"alacritty", "alacritty", nullptr, "truecolor", nullptr, "en_US.UTF-8", 7, true, true, true, {true, false, true}},
        {"rxvt-unicode", "rxvt-unicode-256color", nullptr, nullptr, nullptr, "en_US.UTF-8", 7, true, false, true, {true, false, true}},
        {"tmux", "tmux-256color", nullptr, nullptr, Tmux, "en_US.UTF-8", 7, true, false, true, {true, false, true}},
        {"screen inside tmux", "screen-256color", nullptr, nullptr, Tmux, "en_US.UTF-8", 7, true, false, true, {true, false, true}},
        {"GNU screen: none unless it says so", "screen", nullptr, nullptr, nullptr, "en_US.UTF-8", 7, true, false, true, {false, false, true}},
        {"Linux console: none, whatever it says", "linux", nullptr, nullptr, nullptr, "C.UTF-8", 7, false, false, true, {false, false, false}},
        {"direct colour as 24bit", "xterm", nullptr, "24bit", nullptr, "C", 7, true, true, false, {true, false, true}},
        {"another COLORTERM", "xterm", nullptr, "yes", nullptr, "C", 7, true, false, false, {true, false, true}},
        {"NO_COLOR", "xterm-256color", "1", "truecolor", nullptr, "en_US.UTF-8", 1, true, true, true, {true, false, true}},
        {"NO_COLOR empty counts for nothing", "xterm-256color", "", nullptr, nullptr, "en_US.UTF-8", 7, true, false, true, {true, false, true}},
        {"dumb", "dumb", nullptr, nullptr, nullptr, "C", 1, false, false, false, {true, false, true}},
        {"a DEC video terminal", "vt100", nullptr, nullptr, nullptr, "C", 1, false, false, false, {true, false, true}},
        {"a -mono variant", "xterm-mono", nullptr, nullptr, nullptr, "C", 1, true, false, false, {true, false, true}},
        {"a -m variant", "rxvt-m", nullptr, nullptr, nullptr, "C", 1, true, false, false, {true, false, true}},
        {"no TERM", nullptr, nullptr, nullptr, nullptr, nullptr, 1, false, false, false, {true, false, true}},
        {"an unknown terminal", "wy50", nullptr, nullptr, nullptr, "POSIX", 7, false, false, false, {true, false, true}},
    };
    for (const Case& c : cases) {
        // Built anew in each pass and destroyed at its end, so every case starts from cleared
        // variables and none inherits from the row before.
        Environment environment;
        environment.Set("TERM", c.term);
        environment.Set("NO_COLOR", c.no_color);
        environment.Set("COLORTERM", c.colorterm);
        environment.Set("TMUX", c.tmux);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(TerminalMonitorKind(), c.monitor_kind) << c.what;
        EXPECT_EQ(TerminalReportsMouse(), c.mouse) << c.what;
        EXPECT_EQ(TerminalDirectColour(), c.direct_colour) << c.what;
        EXPECT_EQ(TerminalDecodesUtf8(), c.utf8) << c.what;
        // The answers -1, 0 and 1 pick elements 0, 1 and 2 of alt_screen. For GNU screen, -1 reads
        // element 0 (false) and 1 reads element 2 (true); the Linux console stays false even for
        // 1.
        for (int answer = -1; answer <= 1; ++answer)
            EXPECT_EQ(TerminalHasAltScreen(answer), c.alt_screen[answer == -1 ? 0 : answer == 0 ? 1 : 2])
                << c.what << " answer " << answer;
    }
}
}  // namespace
