// Runs of plain text in the child's output, which the screen model need not
// draw line by line: printable ASCII (and, where the terminal decodes UTF-8,
// whole UTF-8 characters) and the controls that move the cursor within a row
// or down by one, with pen (SGR) and line-erase (EL) sequences among them.
// Where in a run the model may skip to, and the pen there. No I/O.
#pragma once
#include <cstddef>
#include <string>

// A byte of plain text: printable ASCII, CR, LF, BS, TAB.
inline bool PlainByte(char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t';
}
// Length of the whole UTF-8 character at `at` (a lead byte C2-F4 and all
// its continuation bytes before `size`), 0 for any other byte or a
// character cut short. By shape alone, as the sixteen-byte check reads a
// block, so that a run ends at the same byte wherever the blocks fall
// (DecodeUtf8 also refuses overlong forms and surrogates).
size_t Utf8CharLength(const char* bytes, size_t at, size_t size);
// Length of a complete SGR or EL sequence at `at` (CSI digits m, CSI digits
// K), 0 otherwise.
size_t PenOrEraseLength(const char* bytes, size_t at, size_t size);
// The run of plain text from `at`: where it ends, the first byte that is
// neither plain, nor in a whole UTF-8 character when utf8, nor in a complete
// pen or erase sequence; and where its first UTF-8 character is (its end
// when it has none). Outside UTF-8 every byte from 0x80 up ends a run
// (0x80-0x9F are C1 controls there).
struct PlainRun {
    size_t end;
    size_t first_utf8;
};
PlainRun FindPlainRun(const char* bytes, size_t at, size_t size, bool utf8);
// Whether the character at `at` (a run's text) takes a cell of its own
// rather than joining the one before it, as a combining mark does.
using StandsAlone = bool (*)(const char* bytes, size_t at, size_t end);
// Where the model may skip to in the run [begin, end): right after a CR,
// with at least `rows` line feeds before it (so the cursor has reached the
// bottom row) and after it (so every row shown then scrolls away), and
// with text after it in the run that starts with a character standing
// alone (so what the emulator keeps of the last character drawn, for marks
// that join it and for REP, is that of the text after it). Returns begin
// when there is no such place.
size_t SkipPoint(const char* bytes, size_t begin, size_t end, int rows, StandsAlone stands_alone);
// SGR sequences of the run [begin, end) that give the pen at its end: those
// from the last one that resets the pen on (all of them when none does).
std::string PenOfRun(const char* bytes, size_t begin, size_t end);
