// The stream that popup_test_child writes and the test expects back: line
// number, then the same letters on every line, CR LF.
#pragma once
#include <cstdio>
#include <string>

inline std::string StreamLine(int line) {
    char text[64];
    std::snprintf(text, sizeof text, "%07d abcdefghijklmnopqrstuvwxyz 0123456789\r\n", line);
    return text;
}
