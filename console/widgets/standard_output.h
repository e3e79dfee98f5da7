// Standard output: through a teletype on the text screen (advance, wrap,
// scroll) when it is the terminal, raw bytes when it is redirected; and the
// buffered line input the converter's prompts read from.
#pragma once
#include <string>

void WriteLine(const std::string& text);
void WriteText(const std::string& text);
// At most 254 characters, echoed, Backspace edits, Escape throws the typed
// line away and reads on, Enter ends; from standard input when it is
// redirected. End of input ends the line. Given left, an Escape on a line
// with nothing typed ends the reading instead: *left becomes true and the
// line is empty.
std::string ReadInputLine(bool* left = nullptr);
