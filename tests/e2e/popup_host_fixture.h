// Shared by kivopop's end-to-end tests: kivopop started in the pseudo-
// terminal harness, the test program it can host, and what the screen shows
// of a pop-up.
#pragma once
#include <gtest/gtest.h>
#include <vterm.h>

#include <chrono>

#include <sstream>
#include <string>
#include <vector>

#include "key_strings.h"
#include "pty_screen.h"

namespace popup_host {
using std::chrono::milliseconds;
constexpr milliseconds Long(20000);

inline PtyOptions Kivopop(std::vector<std::string> command) {
    PtyOptions options;
    options.argv = {BinaryPath("kivopop")};
    for (std::string& word : command) options.argv.push_back(std::move(word));
    options.env["PS1"] = "$ ";
    options.env["SHELL"] = "/bin/sh";
    options.env["LANG"] = "C.UTF-8";
    options.unset_env = {"KIVOPOP"};
    return options;
}

inline PtyOptions TestChild(const std::string& mode, const std::string& argument = "") {
    std::vector<std::string> command = {BinaryPath("popup_test_child"), mode};
    if (!argument.empty()) command.push_back(argument);
    return Kivopop(command);
}

// The pop-up's own mouse mode (all motion) is on and the picker's box is
// whole at the upper right: rows 2 on, columns 62 to 75.
inline bool BoxShown(const PtyScreen& screen) {
    // Double lines, or the single lines of the DEC set outside UTF-8.
    const auto corner = [&](int row, int column, const char* double_line, const char* single_line) {
        const std::string glyph = screen.Text(row, column, 1);
        return glyph == double_line || glyph == single_line;
    };
    if (!corner(2, 62, "\u2554", "\u250c") || !corner(2, 75, "\u2557", "\u2510")) return false;
    for (int row = 4; row <= 18; ++row)
        if (corner(row, 62, "\u255a", "\u2514") && corner(row, 75, "\u255d", "\u2518")) return true;
    return false;
}
inline bool PopUpShown(const PtyScreen& screen) { return screen.MouseMode() == VTERM_PROP_MOUSE_MOVE && BoxShown(screen); }
// The pop-up is gone.
inline bool PopUpGone(const PtyScreen& screen) { return screen.MouseMode() != VTERM_PROP_MOUSE_MOVE; }

// Row 24 of the full-screen child: the bytes it has read, in hex.
inline bool ChildRead(const PtyScreen& screen, const std::string& hex) {
    std::string row = screen.RowText(24);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row.size() >= hex.size() && row.compare(row.size() - hex.size(), hex.size(), hex) == 0;
}

// The lines of two snapshots that differ, numbered from 1 (the cursor's
// line is the last).
inline std::string Differences(const std::string& now, const std::string& before) {
    std::istringstream a(now), b(before);
    std::string line_a, line_b, out;
    for (int line = 1; std::getline(a, line_a) && std::getline(b, line_b); ++line)
        if (line_a != line_b) out += std::to_string(line) + " now:    " + line_a + "\n  before: " + line_b + "\n";
    return out;
}

// A notice instead of the pop-up: the terminal is smaller than 80 x 25.
inline bool NoticeShown(const PtyScreen& screen) {
    return screen.MouseMode() == VTERM_PROP_MOUSE_MOVE && screen.RowText(1).rfind("KIVO needs 80 x 25", 0) == 0;
}

// Alt-R (or another hot key) until `shown` (the pop-up, or the notice of a
// small terminal), then Escape until the screen is `before` again.
inline void PopUpAndLeave(PtyScreen& screen, const std::string& hot_key, const std::string& before,
                          bool (*shown)(const PtyScreen&) = PopUpShown) {
    screen.Send(hot_key);
    ASSERT_TRUE(screen.WaitFor([&] { return shown(screen); }, Long)) << "no pop-up";
    screen.Send(Xterm::Escape);
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen) && screen.Snapshot() == before; }, Long))
        << Differences(screen.Snapshot(), before);
}

}  // namespace popup_host
