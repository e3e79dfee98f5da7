// The answers the terminal sends among the keys that are no keys: the
// answer to the host's question for its cursor, and, after a pop-up, the
// mouse reports made under the pop-up's mouse modes and the answer to the
// status question that ends them. Found and taken out here (no I/O); the
// relay decides when they are looked for.
#pragma once
#include <cstddef>
#include <string>

// How long the terminal may take to answer a question: over a slow link or
// on a loaded machine an answer takes that long, and one that came after it
// would reach the program as typed bytes.
constexpr int AnswerWaitMs = 3000;

// Length of a mouse report or of the status answer at `at`: SGR
// (CSI < b ; x ; y M or m), urxvt (CSI b ; x ; y M), X10 (CSI M and three
// bytes), DSR's answer CSI 0 n; 0 when there is none (or it is cut off).
// `status` tells the status answer.
size_t ReportLength(const std::string& bytes, size_t at, bool& status);

// Takes mouse reports out, up to and including the status answer. Returns
// true when the status answer was among the bytes.
bool DropPopUpReports(std::string& bytes);

// Takes the first answer to the cursor question (CSI row ; column R) out.
// Returns true when there was one.
bool DropLateAnswer(std::string& bytes);

// The first answer to the cursor question that gives both its row and its
// column (1-based), taken out; false when there is none.
bool TakeCursorAnswer(std::string& bytes, int& row, int& column);

// The first answer on the alternate screen (DECRPM for mode 1049:
// CSI ? 1049 ; state $ y), taken out; false when there is none. has: 1 the
// terminal has one (state 1 or 2 set or reset, 3 permanently set), 0 it
// has none (4 permanently reset), -1 it does not know (0, which some
// terminals with an alternate screen answer too).
bool TakeAltScreenAnswer(std::string& bytes, int& has);
