// Counting the lines of a text file as the reader cuts them, and the page
// count the converter stores in a document.
#pragma once
#include <cstdint>
#include <string>

// Lines per page, and the widest page count the 4-character field holds.
constexpr int64_t LinesPerPage = 24;
constexpr int64_t HighestPageCount = 9999;

// The lines of the named text file, read through work_buffer: LF, CR LF and
// a lone CR each end a line, and bytes after the last line end are one more
// line. -1 when the file cannot be read or the buffer is under 256 bytes.
int64_t LineCount(const std::string& name, std::string& work_buffer);
// Counts line ends in data[0..size) carried on from the state of the
// previous piece (whether that piece ended with CR).
int64_t CountLineEnds(const char* data, size_t size, bool& after_cr);
// Lines counted piece by piece as a text goes past, so that the build counts
// while it copies instead of reading the text twice.
struct LineTally {
    int64_t ends = 0;
    bool after_cr = false;
    char last = '\n';  // the last byte seen; a line end before any byte
    void Add(const char* data, size_t size);
    // A last line without a line end is a line all the same.
    int64_t Lines() const { return last == '\r' || last == '\n' ? ends : ends + 1; }
};
// lines / 24 + 1, held to what the field can show.
int64_t PageCount(int64_t lines);
// The page count as the field stores it: right-justified in 4 characters.
std::string PageCountFieldText(int64_t pages);
