// The converter's questions: a prompt on standard output and one line of
// buffered input read back as the answer.
#pragma once
#include <string>

// Writes the prompt (and "?" when question_mark is set), reads a line,
// ends the row, and returns the answer (see InputAnswer). Given left, Esc
// with nothing typed leaves the question: *left becomes true, the answer is
// empty.
std::string PromptedInput(const std::string& prompt, bool question_mark, bool* left = nullptr);
// The answer in a typed line: leading blanks removed, then cut before the
// first comma; a line that begins with a double quote gives the text up to
// the next double quote. Trailing blanks stay.
std::string InputAnswer(const std::string& line);
