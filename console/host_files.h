// Files on the host for the converter: the program's own file (which carries
// the reader stub at its end), and a new file written beside its target that
// replaces the target only once it is complete.
#pragma once
#include <cstdint>
#include <string>

// The converter's own file, kept open from start-up to the closing sequence.
bool OpenOwnFile(const std::string& path);
void CloseOwnFile();
// The last stub_size bytes of the own file; false when the file is shorter
// or cannot be read.
bool ReadOwnFileEnd(int64_t stub_size, std::string& stub);

// The first size bytes of a host file; false when it is shorter or cannot
// be read.
bool ReadHostFileStart(const std::string& host_path, int64_t size, std::string& bytes);

// The directory part of a host path ("." for a bare name).
std::string HostDirectory(const std::string& host_path);
bool HostFileExists(const std::string& host_path);
// The size of the regular file at a host path; -1 when there is none.
int64_t HostFileSize(const std::string& host_path);

// A new, empty, executable file for the document that replaces a target:
// its descriptor, or -1. It lies in the directory of the file the target
// names (a symbolic link is followed), unnamed where the file system allows
// (nothing is left whatever ends the program), else under a hidden name
// that every catchable terminating signal removes. A file-size limit
// (SIGXFSZ) makes a write fail instead of ending the program.
int CreateTemporaryBeside(const std::string& target_host_path);
// Gives the complete file the target's name (the file a link points to).
bool CommitTemporary(const std::string& target_host_path);
// Closes and removes the temporary file, if there is one.
void AbandonTemporary();
// The temporary file's path while it has a name, else "".
std::string TemporaryPath();
// True while the temporary file has no name.
bool TemporaryIsUnnamed();
// Whether unnamed files are tried first (tests turn it off to check the
// named fallback).
extern bool UnnamedTemporaries;

// Writes all size bytes; false on any failure (disk full included).
bool WriteAllBytes(int fd, const char* data, size_t size);
