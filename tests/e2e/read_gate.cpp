// A library the end-to-end tests preload into a program: the reads of one
// file (KIVO_GATE_PATH), through read, pread or a copy inside the kernel,
// wait until a gate file (KIVO_GATE_FILE) exists, and the first says it is
// waiting by creating KIVO_GATE_FILE.reached. So a test can look at the
// screen, or send a signal, at a known point of a copy, whichever thread of
// the program reads first.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> gate_open {false};
std::atomic<bool> gate_reached {false};

bool IsGatedFile(int fd) {
    const char* path = std::getenv("KIVO_GATE_PATH");
    if (gate_open.load() || path == nullptr) return false;
    struct stat gated {}, info {};
    return stat(path, &gated) == 0 && fstat(fd, &info) == 0 && info.st_dev == gated.st_dev &&
           info.st_ino == gated.st_ino;
}

// Waits for the gate file, at most a minute.
void WaitAtGate(int fd) {
    if (!IsGatedFile(fd)) return;
    const char* gate = std::getenv("KIVO_GATE_FILE");
    if (gate == nullptr) return;
    if (!gate_reached.exchange(true)) {
        char reached[4096];
        std::snprintf(reached, sizeof reached, "%s.reached", gate);
        close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    const timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000 && access(gate, F_OK) != 0; ++i) nanosleep(&step, nullptr);
    gate_open.store(true);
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
ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset, size_t count,
                        unsigned flags) {
    WaitAtGate(in);
    static auto next = Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    return next(in, in_offset, out, out_offset, count, flags);
}
}
