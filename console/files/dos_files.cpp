// Files by DOS name for the converter: blocks read and written in one call,
// creating (or emptying) a target, finding files and their sizes.
#include "files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/dos_names.h"
#include "file_error.h"
#include "files/text_reading.h"
#include "files/host_paths.h"

namespace {
bool NameLengthOk(const std::string& name) { return !name.empty() && name.size() <= 64; }

bool EndsInExe(const std::string& name) {
    if (name.size() < 4) return false;
    const char* tail = name.c_str() + name.size() - 4;
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' &&
           (tail[3] | 0x20) == 'e';
}

// The size of the regular file a name or pattern finds first; -1 for none.
int64_t FoundFileSize(const std::string& name) {
    std::string path;
    struct stat info;
    if (!HasWildcards(name)) return HostPath(name, path) != 0 ? -1 : HostFileSize(path);
    std::vector<DosEntry> found;
    if (FindDosFiles(name, found, &path) != 0 || found.empty()) return -1;
    if (stat((path + "/" + found[0].host).c_str(), &info) != 0) return -1;
    return info.st_size;
}
}  // namespace

namespace {
// Moves all of the buffer in one call after another, as ReadBytes and
// WriteBytes do; FileError 83 for an empty buffer, the errno's number on a
// failure, `shortfall` when the file ends or takes no more.
template <typename Byte, typename Transfer>
void MoveAllBytes(int handle, Byte* data, size_t size, int shortfall, Transfer transfer) {
    ReleaseReadAhead(handle);
    FileError = 0;
    if (size == 0) {
        FileError = 83;
        return;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t moved = transfer(handle, data + done, size - done);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) {
            FileError = FileErrorFromErrno(errno);
            return;
        }
        if (moved == 0) break;
        done += static_cast<size_t>(moved);
    }
    if (done < size) FileError = shortfall;
}
}  // namespace

void ReadBytes(int handle, std::string& buffer) {
    MoveAllBytes(handle, buffer.data(), buffer.size(), 62,
                 [](int fd, char* at, size_t count) { return read(fd, at, count); });
}

void WriteBytes(int handle, const std::string& buffer) {
    MoveAllBytes(handle, buffer.data(), buffer.size(), 61,
                 [](int fd, const char* at, size_t count) { return write(fd, at, count); });
}

void CreateFile(const std::string& name) {
    FileError = 0;
    if (!NameLengthOk(name)) {
        FileError = 64;
        return;
    }
    // A program file (.EXE) is made runnable, as DOS runs every .EXE.
    int mode = EndsInExe(name) ? 0777 : 0666;
    int error = 0;
    int handle = OpenDosFile(name, O_WRONLY | O_CREAT | O_TRUNC, mode, error);
    if (handle < 0) {
        FileError = FileErrorFromErrno(error);
        return;
    }
    close(handle);
}

int FileExists(const std::string& name) {
    if (name.empty() || name.size() >= 80) return 0;
    return FoundFileSize(name) >= 0 ? -1 : 0;
}

int64_t FileSize(const std::string& name) {
    FileError = 0;
    if (!NameLengthOk(name)) {
        FileError = 64;
        return -1;
    }
    int64_t size = FoundFileSize(name);
    if (size < 0) FileError = 53;
    return size;
}
