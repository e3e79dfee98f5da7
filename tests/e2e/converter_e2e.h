// What the converter's end-to-end tests share: kivo started in a directory
// with the words of its command line, a text of numbered lines, and the
// terminals its screens are checked on.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "key_strings.h"
#include "pty_screen.h"
#include "text_helpers.h"

// kivo (or another copy of it, program) in cwd, with words after its name.
inline PtyOptions Kivo(const std::string& cwd, const std::vector<std::string>& words,
                       const std::string& program = BinaryPath("kivo")) {
    PtyOptions options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.cwd = cwd;
    return options;
}

// The lines of the texts converted: "Line 1 of the text", ...
inline constexpr char LineForm[] = "Line %d of the text";

// The terminals users have: a UTF-8 locale and the C locale (7-bit bytes
// only, the frames through the DEC line-drawing set), at 80 x 25, at
// 80 x 24 (the notice until the window grows) and larger.
struct Terminal {
    const char* name;
    bool utf8;  // LANG=C.UTF-8, else LC_ALL=C over it
    int rows, columns;
};
inline constexpr Terminal Terminals[] = {
    {"UTF-8, 80 x 25", true, 25, 80},   {"LC_ALL=C, 80 x 25", false, 25, 80},
    {"UTF-8, 80 x 24", true, 24, 80},   {"LC_ALL=C, 80 x 24", false, 24, 80},
    {"UTF-8, 100 x 30", true, 30, 100}, {"LC_ALL=C, 100 x 30", false, 30, 100},
};

inline PtyOptions On(const Terminal& terminal, PtyOptions options) {
    options.rows = terminal.rows;
    options.columns = terminal.columns;
    options.env["LANG"] = "C.UTF-8";
    if (!terminal.utf8) options.env["LC_ALL"] = "C";
    return options;
}

// A terminal smaller than 80 x 25 shows the notice, and a key there does
// nothing; grown to 80 x 25 it shows the program's screen.
inline void GrowWhenSmall(const Terminal& terminal, PtyScreen& screen) {
    if (terminal.rows >= 25 && terminal.columns >= 80) return;
    ASSERT_TRUE(screen.WaitFor([&] {
        return screen.RowText(1).rfind("KIVO needs 80 x 25, this terminal is 80 x 24", 0) == 0;
    })) << screen.RowText(1);
    screen.Send("x");
    screen.Settle(std::chrono::milliseconds(300));  // time for the program to take (and drop) it
    ASSERT_FALSE(screen.Exited()) << "a key under the notice acted";
    screen.Resize(25, 80);
}

// The converter's double frame and title, waited for (the bottom row may
// come in a later read): box glyphs in a UTF-8 locale, the DEC
// line-drawing set's single lines in the C locale.
inline void ExpectFrameAndTitle(const Terminal& terminal, PtyScreen& screen) {
    EXPECT_TRUE(screen.WaitForText(1, 1, terminal.utf8 ? "\u2554\u2550" : "\u250c\u2500")) << screen.RowText(1);
    EXPECT_TRUE(screen.WaitForText(1, 37, "KIVO")) << screen.RowText(1);
    EXPECT_TRUE(screen.WaitForText(2, 26, "THE ADD-ON TEXT READER")) << screen.RowText(2);
    EXPECT_TRUE(screen.WaitForText(25, 79, terminal.utf8 ? "\u2550\u255d" : "\u2500\u2518")) << screen.RowText(25);
}

// In the C locale not one byte of 128 or over reached the terminal; in a
// UTF-8 locale a screen with a frame sent its glyphs as UTF-8.
inline void ExpectBytesForTheLocale(const Terminal& terminal, const PtyScreen& screen, bool framed = true) {
    size_t high = 0;
    for (char byte : screen.Output()) high += static_cast<unsigned char>(byte) >= 0x80;
    if (!terminal.utf8) {
        EXPECT_EQ(high, 0u);
    } else if (framed) {
        EXPECT_GT(high, 0u) << "the frame as UTF-8";
    }
}

// The document kivo made, run on the same terminal: its first page, and
// Escape ends it.
inline void ExpectDocumentRuns(const Terminal& terminal, const std::string& dir, const std::string& name,
                               const std::string& pages) {
    PtyOptions reader;
    reader.argv = {dir + "/" + name};
    reader.cwd = dir;
    PtyScreen shown(On(terminal, reader));
    ASSERT_NO_FATAL_FAILURE(GrowWhenSmall(terminal, shown));
    EXPECT_TRUE(shown.WaitForText(1, 55, "PAGE:1/" + pages)) << shown.RowText(1);
    EXPECT_TRUE(shown.WaitForText(2, 1, "Line 1 of the text")) << shown.RowText(2);
    shown.Send(Xterm::Escape);  // Escape ends the reader
    EXPECT_EQ(shown.WaitExit(), 0);
    ExpectBytesForTheLocale(terminal, shown, false);
}
