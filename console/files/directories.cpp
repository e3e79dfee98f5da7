// Drives, directories and listings in the DOS view: C: is the host's "/" and
// the only drive, its current directory is the process's, and listings show
// the 8.3 name or short alias of every regular file a pattern finds.
#include "files/directories.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "files/dos_names.h"
#include "file_error.h"
#include "work_check.h"

namespace {
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }
void RecordErrno(int error) { FileError = FileErrorFromErrno(error); }

bool PatternLengthOk(const std::string& pattern) {
    if (!pattern.empty() && pattern.size() <= 64) return true;
    FileError = 64;
    return false;
}

// Quicksort of texts, middle element as pivot; bytes compare unsigned. Long
// work: a stop leaves the texts in some order.
void QuickSort(std::string* texts, long low, long high, bool descending) {
    while (low < high && WorkGoesOn()) {
        const std::string pivot = texts[low + (high - low) / 2];
        long i = low, j = high;
        while (i <= j) {
            if (descending) {
                while (pivot < texts[i]) ++i;
                while (texts[j] < pivot) --j;
            } else {
                while (texts[i] < pivot) ++i;
                while (pivot < texts[j]) --j;
            }
            if (i <= j) texts[i++].swap(texts[j--]);
        }
        // Recurse into the smaller part, loop on the larger.
        if (j - low < high - i) {
            QuickSort(texts, low, j, descending);
            low = i;
        } else {
            QuickSort(texts, i, high, descending);
            high = j;
        }
    }
}
}  // namespace

int64_t DiskFree(const std::string& drive_or_path) {
    FileError = 0;
    const std::string& text = drive_or_path;
    bool has_drive = text.size() >= 2 && text[1] == ':';
    bool drive_only = (text.size() == 1 && IsLetter(text[0])) || (text.size() == 2 && has_drive);
    if ((has_drive || drive_only) && Upper(text[0]) != 'C') {
        FileError = 77;
        return 0;
    }
    std::string path;
    int error = HostPath(drive_only ? std::string() : text, path);
    if (error == ENOTDIR) {  // a target in a directory still to be found: its drive
        error = HostPath(text[0] == '\\' || text[0] == '/' || has_drive ? "\\" : "", path);
    }
    if (error) {
        RecordErrno(error);
        return 0;
    }
    // The place itself may not exist yet (a target): ask for its directory.
    struct statvfs info;
    while (statvfs(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            RecordErrno(errno);
            return 0;
        }
        size_t slash = path.find_last_of('/');
        if (path == "/" || path == ".") {
            RecordErrno(errno);
            return 0;
        }
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    uint64_t blocks = info.f_bavail;
    if (unit != 0 && blocks > static_cast<uint64_t>(INT64_MAX) / unit) return INT64_MAX;
    return static_cast<int64_t>(blocks * unit);
}

int CurrentDriveLetter() {
    FileError = 0;
    return 'C';
}

void SetDrive(const std::string& drive) {
    FileError = 0;
    if (drive.empty())
        FileError = 82;
    else if (Upper(drive[0]) != 'C')
        FileError = 77;
}

std::string GetDir(const std::string& drive) {
    FileError = 0;
    if (!drive.empty() && Upper(drive[0]) != 'C') {
        FileError = 77;
        return std::string();
    }
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) {
        RecordErrno(errno);
        return std::string();
    }
    // Host names as they are, so that the directory saved here always leads
    // back to the same place.
    std::string result = "\\";
    for (const char* c = buffer + 1; *c; ++c) result += *c == '/' ? '\\' : *c;
    return result;
}

void ChangeDirectory(const std::string& path) {
    FileError = 0;
    std::string host;
    int error = HostPath(path, host);
    if (error == 0 && chdir(host.c_str()) != 0) error = errno == ENOENT ? ENOTDIR : errno;
    if (error) RecordErrno(error);  // a missing directory is "path not found"
}

int FileCount(const std::string& pattern) {
    FileError = 0;
    if (!PatternLengthOk(pattern)) return 0;
    std::vector<DosEntry> found;
    int error = FindDosFiles(pattern, found);
    if (error) {
        RecordErrno(error);
        return 0;
    }
    return static_cast<int>(found.size());
}

void ReadFileNames(std::string* names, int capacity) {
    FileError = 0;
    if (!PatternLengthOk(names[0])) return;
    std::vector<DosEntry> found;
    int error = FindDosFiles(names[0], found);
    if (error) {
        RecordErrno(error);
        return;
    }
    size_t count = found.size();
    if (capacity >= 0 && count > static_cast<size_t>(capacity)) count = static_cast<size_t>(capacity);
    for (size_t i = 0; i < count; ++i) {
        std::string& element = names[i + 1];
        if (element.size() < 12) {
            FileError = 83;
            return;
        }
        std::string name = found[i].dos;
        name.resize(12, ' ');
        element.replace(0, 12, name);
    }
}

void SortStrings(std::string* first, int count, int descending) {
    if (count < 1) return;
    QuickSort(first, 0, count - 1, descending != 0);
}
