// Reading a text file for the readers and the converter: handles are the
// system's file descriptors (5 and up), lines are cut by CutLine, and every
// operation records its failure in FileError instead of stopping.
#include "file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "file_error.h"

namespace {
void RecordErrno() { FileError = FileErrorFromErrno(errno); }
}  // namespace

int OpenHostFile(const std::string& path, int flags, int mode, int& error) {
    // Opened without waiting (a pipe with no writer would block), then made
    // blocking again for the reads and writes.
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {  // a directory is no file
        close(fd);
        error = EISDIR;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Handles 0 to 4 are the standard ones and never closed: keep ours above.
    int handle = fcntl(fd, F_DUPFD_CLOEXEC, 5);
    error = handle < 0 ? errno : 0;
    close(fd);
    return handle;
}

FileOpenerFunction FileOpener = OpenHostFile;

LineCut CutLine(const char* data, size_t size, size_t limit) {
    LineCut result = {0, 0, false, false};
    size_t window = size < limit ? size : limit;
    size_t k = 0;
    while (k < window && data[k] != '\r' && data[k] != '\n') ++k;
    result.line_length = k;
    if (k < window) {
        result.complete = true;
        result.consumed = k + 1;
        if (data[k] == '\r' && k + 1 < size && data[k + 1] == '\n') ++result.consumed;
    } else {
        result.consumed = window;
        result.cut = window == limit;
    }
    if (result.line_length > 0 && data[result.line_length - 1] == '\x1a') --result.line_length;
    return result;
}

void OpenFile(const std::string& name, int& handle) {
    FileError = 0;
    handle = -1;
    // DOS names hold up to 64 characters; a host path from the root (the
    // program's own file) may be as long as the system allows.
    if (name.empty() || (name.size() > 64 && name[0] != '/') || name.size() >= PATH_MAX) {
        FileError = 64;
        return;
    }
    int error = 0;
    handle = FileOpener(name, O_RDONLY, 0, error);
    if (handle < 0) FileError = FileErrorFromErrno(error);
}

void SeekFile(int handle, int64_t position) {
    FileError = 0;
    if (handle == 0) {
        FileError = 52;
        return;
    }
    if (lseek(handle, position, SEEK_SET) < 0) RecordErrno();
}

int64_t FilePos(int handle) {
    FileError = 0;
    off_t position = lseek(handle, 0, SEEK_CUR);
    if (position < 0) RecordErrno();
    return position < 0 ? -1 : position;
}

int AtEndOfFile(int handle) {
    FileError = 0;
    char byte;
    ssize_t got = read(handle, &byte, 1);
    if (got < 0) RecordErrno();
    if (got != 1) return -1;
    lseek(handle, -1, SEEK_CUR);
    return 0;
}

std::string ReadLine(int handle, std::string& buffer) {
    FileError = 0;
    if (buffer.empty()) {
        FileError = 83;
        return std::string();
    }
    ssize_t got = read(handle, buffer.data(), buffer.size());
    if (got < 0) {
        RecordErrno();
        return std::string();
    }
    if (got == 0) {
        FileError = 62;
        return std::string();
    }
    size_t size = static_cast<size_t>(got);
    LineCut cut = CutLine(buffer.data(), size, buffer.size());
    off_t back = static_cast<off_t>(cut.consumed) - got;
    if (cut.complete && cut.consumed == size && size == buffer.size() && buffer[size - 1] == '\r') {
        // The CR was the last byte read: an LF right after it ends the line too.
        char next;
        if (read(handle, &next, 1) == 1 && next != '\n') back = -1;
    }
    if (back != 0) lseek(handle, back, SEEK_CUR);
    if (cut.cut) FileError = 83;
    return std::string(buffer.data(), cut.line_length);
}

void ReadBlock(int handle, std::string& block, size_t size) {
    FileError = 0;
    block.resize(size);
    ssize_t got;
    while ((got = read(handle, block.data(), size)) < 0 && errno == EINTR) {
    }
    if (got < 0) RecordErrno();
    block.resize(got < 0 ? 0 : static_cast<size_t>(got));
}

void CloseFile(int handle) {
    FileError = 0;
    if ((handle >= 0 && handle <= 4) || close(handle) != 0) FileError = 52;
}
