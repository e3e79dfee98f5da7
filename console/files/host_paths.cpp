// Questions about host paths, asked by host path rather than by DOS name:
// a file's first bytes, its size, its directory; and reading or writing a
// whole stretch of a descriptor.
#include "files/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Loops pread and write until the full count has moved, and answers size and existence questions
// through stat, which follows links. Failure comes back as false or -1, and FileError is left
// alone.
bool ReadAllAt(int fd, char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended early, which fails too, with data perhaps partly filled.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

bool ReadHostFileStart(const std::string& host_path, int64_t size, std::string& bytes) {
    // O_NONBLOCK keeps open from waiting on a FIFO without a writer; pread then fails on it, as a
    // pipe cannot seek.
    const int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd == -1) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    const bool read = ReadAllAt(fd, bytes.data(), bytes.size(), 0);
    close(fd);
    return read;
}

std::string HostDirectory(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash: "/a" gives "/", while "/tmp/a" gives "/tmp".
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

bool HostFileExists(const std::string& host_path) { return HostFileSize(host_path) >= 0; }

bool HostPathExists(const std::string& host_path) {
    struct stat info {};
    return stat(host_path.c_str(), &info) == 0;
}

int64_t HostFileSize(const std::string& host_path) {
    struct stat info {};
    // Directories and devices give -1; an empty regular file gives 0 and so still exists for
    // HostFileExists.
    if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

bool WriteAllBytes(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing ends the loop instead of repeating forever.
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}
