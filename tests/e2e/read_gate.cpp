// A library the end-to-end tests preload into a program: the first read of
// one file (KIVO_GATE_PATH) waits until a gate file (KIVO_GATE_FILE) exists,
// and says it is waiting by creating KIVO_GATE_FILE.reached. So a test can
// look at the screen, or send a signal, at a known point of a copy.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
dev_t gated_device = 0;
ino_t gated_inode = 0;
bool gate_passed = false;

bool IsGatedFile(int fd) {
    const char* path = std::getenv("KIVO_GATE_PATH");
    if (gate_passed || path == nullptr) return false;
    if (gated_inode == 0) {
        struct stat info {};
        if (stat(path, &info) != 0) return false;
        gated_device = info.st_dev;
        gated_inode = info.st_ino;
    }
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_dev == gated_device && info.st_ino == gated_inode;
}

// Waits for the gate file, at most a minute.
void WaitAtGate(int fd) {
    if (!IsGatedFile(fd)) return;
    gate_passed = true;
    const char* gate = std::getenv("KIVO_GATE_FILE");
    if (gate == nullptr) return;
    char reached[4096];
    std::snprintf(reached, sizeof reached, "%s.reached", gate);
    close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000 && access(gate, F_OK) != 0; ++i) nanosleep(&step, nullptr);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
ssize_t read(int fd, void* buffer, size_t count) {
    WaitAtGate(fd);
    static auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return next(fd, buffer, count);
}
ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    WaitAtGate(fd);
    static auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return next(fd, buffer, count, offset);
}
ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
    WaitAtGate(fd);
    static auto next = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return next(fd, buffer, count, offset);
}
}
