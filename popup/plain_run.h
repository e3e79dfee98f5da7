// Runs of plain text in the child's output, which the screen model need not
// draw line by line: printable ASCII and the controls that move the cursor
// within a row or down by one, with pen (SGR) and line-erase (EL) sequences
// among them. Where in a run the model may skip to, and the pen there. No I/O.
#pragma once
#include <cstddef>
#include <string>

// A byte of plain text: printable ASCII, CR, LF, BS, TAB.
inline bool PlainByte(char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t';
}
// Length of a complete SGR or EL sequence at `at` (CSI digits m, CSI digits
// K), 0 otherwise.
size_t PenOrEraseLength(const char* bytes, size_t at, size_t size);
// Where the run of plain text from `at` ends: the first byte that is
// neither plain nor in a complete pen or erase sequence.
size_t PlainRunEnd(const char* bytes, size_t at, size_t size);
// Where the model may skip to in the run [begin, end): right after a CR,
// with at least `rows` line feeds before it (so the cursor has reached the
// bottom row) and after it (so every row shown then scrolls away). Returns
// begin when the run is too short.
size_t SkipPoint(const char* bytes, size_t begin, size_t end, int rows);
// SGR sequences of the run [begin, end) that give the pen at its end: those
// from the last one that resets the pen on (all of them when none does).
std::string PenOfRun(const char* bytes, size_t begin, size_t end);
