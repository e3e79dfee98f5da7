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

// The directory part of a host path ("." for a bare name).
std::string HostDirectory(const std::string& host_path);
bool HostFileExists(const std::string& host_path);

// A new, empty, executable file in the target's directory; its descriptor,
// or -1. SIGINT, SIGTERM and SIGHUP remove it until it is committed or
// abandoned.
int CreateTemporaryBeside(const std::string& target_host_path);
// Closes the temporary file and renames it over the target.
bool CommitTemporary(const std::string& target_host_path);
// Closes and removes the temporary file, if there is one.
void AbandonTemporary();
// The temporary file's path while there is one, else "".
std::string TemporaryPath();

// Writes all size bytes; false on any failure (disk full included).
bool WriteAllBytes(int fd, const char* data, size_t size);
