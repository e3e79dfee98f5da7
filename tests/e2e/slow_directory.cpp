// A library the end-to-end tests preload into a program: while a control
// file (KIVO_SLOW_WHILE) exists, every entry read from one directory
// (KIVO_SLOW_DIR) takes KIVO_SLOW_MS milliseconds, as on a slow network file
// system, and the first such read creates KIVO_SLOW_WHILE.reached. So a test
// can act while a program is in the middle of a long listing.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Whether entries of this directory are read slowly now.
bool Slowed(DIR* dir) {
    const char* path = std::getenv("KIVO_SLOW_DIR");
    const char* control = std::getenv("KIVO_SLOW_WHILE");
    if (path == nullptr || control == nullptr || access(control, F_OK) != 0) return false;
    struct stat slow {}, info {};
    if (stat(path, &slow) != 0 || fstat(dirfd(dir), &info) != 0) return false;
    return slow.st_dev == info.st_dev && slow.st_ino == info.st_ino;
}

void ReadSlowly(DIR* dir) {
    if (!Slowed(dir)) return;
    char reached[4096];
    std::snprintf(reached, sizeof reached, "%s.reached", std::getenv("KIVO_SLOW_WHILE"));
    if (access(reached, F_OK) != 0) close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const char* ms = std::getenv("KIVO_SLOW_MS");
    const long wait_ms = ms != nullptr ? std::atol(ms) : 10;
    const timespec step = {wait_ms / 1000, (wait_ms % 1000) * 1000 * 1000};
    nanosleep(&step, nullptr);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
dirent* readdir(DIR* dir) {
    ReadSlowly(dir);
    static auto next = Next<dirent* (*)(DIR*)>("readdir");
    return next(dir);
}
dirent64* readdir64(DIR* dir) {
    ReadSlowly(dir);
    static auto next = Next<dirent64* (*)(DIR*)>("readdir64");
    return next(dir);
}
}
