// Questions about files asked by host path (not by DOS name), and whole
// reads and writes on a descriptor.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The first size bytes of a host file; false when it is shorter or cannot
// be read.
bool ReadHostFileStart(const std::string& host_path, int64_t size, std::string& bytes);
// The directory part of a host path ("." for a bare name).
std::string HostDirectory(const std::string& host_path);
bool HostFileExists(const std::string& host_path);
// Whether anything (a file, a directory, ...) is at a host path, links followed.
bool HostPathExists(const std::string& host_path);
// The size of the regular file at a host path; -1 when there is none.
int64_t HostFileSize(const std::string& host_path);
// Reads all size bytes from offset; false at the end of the file or on failure.
bool ReadAllAt(int fd, char* data, size_t size, off_t offset);
// Writes all size bytes; false on any failure (disk full included).
bool WriteAllBytes(int fd, const char* data, size_t size);
