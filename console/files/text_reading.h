// Reading a text file: open, seek, position, end test, one line at a time,
// close. Positions are 64-bit byte offsets from the start of the file.
// Handles are -1 after a failed open; 0 to 4 are never closed. The file
// being read is read ahead: bytes already read are not read again, what lies
// beyond them is read from the file as it is then.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

void OpenFile(const std::string& name, int& handle);  // reading only
void SeekFile(int handle, int64_t position);
int64_t FilePos(int handle);
int AtEndOfFile(int handle);  // -1 at the end (or on failure), else 0
// The next line, at most buffer.size() bytes; see the line-end rules. An
// empty buffer, or one of 4096 bytes or more, fails with FileError 83.
std::string ReadLine(int handle, std::string& buffer);
// The next line of at most `limit` bytes, as ReadLine reads it, left where
// it lies in the read-ahead: valid until the next operation on a file.
std::string_view NextLine(int handle, size_t limit);
// The next row of a text whose rows are cut by columns: the line as
// NextLine reads it within `limit` bytes, cut where fit says the row is
// full (fit gives the bytes of data[0, size) that fill one row).
using RowFit = size_t (*)(const char* data, size_t size);
std::string_view NextRow(int handle, size_t limit, RowFit fit);
void CloseFile(int handle);
// Up to `size` bytes from the file position; the block holds what was read
// (nothing at the end of the file or on failure).
void ReadBlock(int handle, std::string& block, size_t size);
// Before a handle is read, written or closed by other means than these
// operations: the system's position becomes the reading position, and the
// read-ahead is given up.
void ReleaseReadAhead(int handle);

// The line-end rule on bytes in memory, as ReadLine applies it with a buffer
// of `limit` bytes. data holds the bytes from the start of the line: at
// least limit + 1 of them, or all that are left in the file. A line ends at
// CR LF, at LF, or at a CR followed by anything else (that byte is kept for
// the next line); with no line end within `limit` bytes the line is cut
// there. A Ctrl-Z at the end of the line is not part of it.
struct LineCut {
    size_t line_length;  // bytes of the line itself
    size_t consumed;     // the line and its line end
    bool complete;       // a line end was found
    bool cut;            // `limit` bytes without a line end
};
LineCut CutLine(const char* data, size_t size, size_t limit);

// How OpenFile turns a name into an open file (a handle of 5 or more; -1 with
// the errno value in error). The reader opens host paths; programs that take
// DOS names (the converter) install OpenDosFile from dos_names.h, so the
// reader stub carries no name mapping.
using FileOpenerFunction = int (*)(const std::string& name, int flags, int mode, int& error);
extern FileOpenerFunction FileOpener;
int OpenHostFile(const std::string& path, int flags, int mode, int& error);

