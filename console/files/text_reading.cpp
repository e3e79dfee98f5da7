// Reading a text file for the readers and the converter: handles are the
// system's file descriptors (5 and up), lines are cut by CutLine, and every
// operation records its failure in FileError instead of stopping. The file
// read line by line is read ahead in large blocks, so that lines, end tests
// and seeks among the bytes read cost no system call.
#include "files/text_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "file_error.h"

namespace {
void RecordErrno() { FileError = FileErrorFromErrno(errno); }

// The read-ahead of the one file being read line by line. storage[first,
// last) holds the file's bytes from offset base + first on, the reading
// position is base + at, and the system's position of the file stays at
// base + last, where the next read continues. Zeroed static storage adds
// nothing to the size of a program file.
constexpr size_t LineRoom = 4096;  // the unread rest of a block moves down into it
constexpr size_t ReadAheadBytes = 64 * 1024;
alignas(4096) char storage[LineRoom + ReadAheadBytes];
struct ReadAhead {
    int handle;  // 0: no file (the standard input is never read ahead)
    int64_t base;
    size_t first, at, last;
};
ReadAhead ahead;

// Gives the read-ahead to handle, handing the system's position back to
// the file that had it; false (the error recorded) for a handle that is no
// open file or has no positions (a pipe).
bool Attach(int handle) {
    if (handle <= 0) {
        FileError = 52;
        return false;
    }
    if (handle == ahead.handle) return true;
    const off_t position = lseek(handle, 0, SEEK_CUR);
    if (position < 0) {
        RecordErrno();
        return false;
    }
    ReleaseReadAhead(ahead.handle);
    ahead.handle = handle;
    ahead.base = position - static_cast<int64_t>(LineRoom);
    ahead.first = ahead.at = ahead.last = LineRoom;  // nothing read yet
    return true;
}

// Makes at least `wanted` bytes follow the reading position, as far as the
// file has them; the bytes that do (a read failure recorded). The unread
// rest moves down so that the read goes to a page boundary of the storage.
size_t FillAhead(int handle, size_t wanted) {
    size_t have = ahead.last - ahead.at;
    if (have >= wanted) return have;
    const size_t to = LineRoom - have;
    std::memmove(storage + to, storage + ahead.at, have);
    ahead.base += static_cast<int64_t>(ahead.at) - static_cast<int64_t>(to);
    ahead.first = ahead.at = to;
    ahead.last = LineRoom;
    // A regular file gives all it has up to the end of the storage at once.
    const ssize_t got = read(handle, storage + LineRoom, sizeof storage - LineRoom);
    if (got < 0) RecordErrno();
    if (got > 0) {
        ahead.last += static_cast<size_t>(got);
        have += static_cast<size_t>(got);
    }
    return have;
}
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
    // A number closed by other means comes back as a new file.
    if (handle == ahead.handle) ahead.handle = 0;
}

void SeekFile(int handle, int64_t position) {
    FileError = 0;
    if (handle == 0) {
        FileError = 52;
        return;
    }
    const int64_t offset = position - ahead.base;
    if (handle == ahead.handle && offset >= static_cast<int64_t>(ahead.first) &&
        offset <= static_cast<int64_t>(ahead.last)) {
        ahead.at = static_cast<size_t>(offset);  // among the bytes read: no system call
        return;
    }
    // Elsewhere the system seeks, and the next read starts a new read-ahead.
    ReleaseReadAhead(handle);
    if (lseek(handle, position, SEEK_SET) < 0) RecordErrno();
}

int64_t FilePos(int handle) {
    FileError = 0;
    if (handle > 0 && handle == ahead.handle) return ahead.base + static_cast<int64_t>(ahead.at);
    const off_t position = lseek(handle, 0, SEEK_CUR);
    if (position < 0) RecordErrno();
    return position < 0 ? -1 : position;
}

int AtEndOfFile(int handle) {
    FileError = 0;
    return Attach(handle) && FillAhead(handle, 1) > 0 ? 0 : -1;
}

std::string ReadLine(int handle, std::string& buffer) { return std::string(NextLine(handle, buffer.size())); }

std::string_view NextLine(int handle, size_t limit) { return NextRow(handle, limit, nullptr); }

std::string_view NextRow(int handle, size_t limit, RowFit fit) {
    if (limit == 0 || limit >= LineRoom) {
        FileError = 83;
        return {};
    }
    // Nothing left, unless a failure to read records its own number. The
    // bytes wanted are the line and the byte after its last possible CR,
    // which tells whether an LF belongs to it.
    FileError = 62;
    const size_t got = Attach(handle) ? FillAhead(handle, limit + 1) : 0;
    if (got == 0) return {};
    const char* data = storage + ahead.at;
    LineCut cut = CutLine(data, got, limit);
    if (fit != nullptr) {
        const size_t row = fit(data, cut.line_length);
        if (row < cut.line_length) cut = LineCut{row, row, false, true};
    }
    ahead.at += cut.consumed;
    FileError = cut.cut ? 83 : 0;
    return {data, cut.line_length};
}

void ReleaseReadAhead(int handle) {
    if (handle <= 0 || handle != ahead.handle) return;
    ahead.handle = 0;
    const int64_t position = ahead.base + static_cast<int64_t>(ahead.at);
    if (ahead.at != ahead.last) lseek(handle, position, SEEK_SET);
}

void ReadBlock(int handle, std::string& block, size_t size) {
    ReleaseReadAhead(handle);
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
    if (handle >= 0 && handle <= 4) {
        FileError = 52;
        return;
    }
    if (handle == ahead.handle) ahead.handle = 0;
    if (close(handle) != 0) FileError = 52;
}
