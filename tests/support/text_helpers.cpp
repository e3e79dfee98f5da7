// Numbered lines, repeated pieces and padded rows for the tests.
#include "text_helpers.h"

#include <cstdio>

// Builds test texts by appending strings; a numbered line is formatted in a 256-byte buffer, so it
// is cut after 255 characters.
std::string NumberedLine(const char* format, int n) {
    char line[256];
    std::snprintf(line, sizeof line, format, n);
    return line;
}

std::string NumberedLines(int count, const char* format, const std::string& line_end) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += NumberedLine(format, n) + line_end;
    return text;
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

std::string Padded(const std::string& text, size_t width) {
    // Comparing first keeps the unsigned subtraction from wrapping: 81 characters at width 80 get
    // no blanks.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}
