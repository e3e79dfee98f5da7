// What the converter's end-to-end tests share: kivo started in a directory
// with the words of its command line, and a text of numbered lines.
#pragma once
#include <string>
#include <vector>

#include "pty_screen.h"

// kivo (or another copy of it, program) in cwd, with words after its name.
inline PtyOptions Kivo(const std::string& cwd, const std::vector<std::string>& words,
                       const std::string& program = BinaryPath("kivo")) {
    PtyOptions options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.cwd = cwd;
    return options;
}

// Lines "Line 1 of the text" ... each ended by CR LF.
inline std::string TextOfLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + " of the text\r\n";
    return text;
}
