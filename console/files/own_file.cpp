// The converter's own file, which carries the reader stub at its end: kept
// open from start-up to the closing sequence and read from its end.
#include "files/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/host_paths.h"

namespace {
int own_file = -1;
}  // namespace

bool OpenOwnFile(const std::string& path) {
    CloseOwnFile();
    if (path.empty()) return false;
    own_file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return own_file != -1;
}

void CloseOwnFile() {
    if (own_file != -1) close(own_file);
    own_file = -1;
}

bool ReadOwnFileEnd(int64_t stub_size, std::string& stub) {
    struct stat info {};
    if (own_file == -1 || fstat(own_file, &info) != 0 || info.st_size < stub_size) return false;
    stub.assign(static_cast<size_t>(stub_size), '\0');
    return ReadAllAt(own_file, stub.data(), stub.size(), info.st_size - stub_size);
}
