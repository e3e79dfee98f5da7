// Texts the tests give the programs and rows they expect back: numbered
// lines in the form a test chooses, a piece repeated, and text padded with
// blanks to a width.
#pragma once
#include <cstddef>
#include <string>

// Line n in the form format gives it: a printf format with one %d.
std::string NumberedLine(const char* format, int n);
// Lines 1 to count, each as NumberedLine makes it and ended by line_end.
std::string NumberedLines(int count, const char* format = "Line %d", const std::string& line_end = "\r\n");
// piece count times over.
std::string Repeat(const std::string& piece, int count);
// The text with blanks after it up to width; a longer text stays as it is.
std::string Padded(const std::string& text, size_t width = 80);
