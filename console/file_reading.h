// Reading a text file: open, seek, position, end test, one line at a time,
// close. Positions are 64-bit byte offsets from the start of the file.
// Handles are -1 after a failed open; 0 to 4 are never closed.
#pragma once
#include <cstdint>
#include <string>

void OpenFile(const std::string& name, int& handle);  // reading only
void SeekFile(int handle, int64_t position);
int64_t FilePos(int handle);
int AtEndOfFile(int handle);  // -1 at the end (or on failure), else 0
// The next line, at most buffer.size() bytes; see the line-end rules.
std::string ReadLine(int handle, std::string& buffer);
void CloseFile(int handle);

// The line-end rule on bytes in memory: the length of the line at the front
// of data[0..size) and how many bytes (line plus its end) it takes.
// at_end tells whether the file ends after these bytes.
struct LineCut {
    size_t line_length;
    size_t consumed;
    bool complete;  // a line end was found (else the line is cut or last)
};
LineCut CutLine(const char* data, size_t size, bool at_end);
