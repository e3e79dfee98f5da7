// The converter's files on the host: its own file, and the temporary
// document that is renamed over the target only when it is complete, so that
// a failure or an interrupt never leaves a broken document or a lost target.
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
int own_file = -1;

int temporary_file = -1;
// Kept in plain storage for the signal handler, which may only unlink it.
char temporary_path[4096];
volatile sig_atomic_t temporary_live = 0;

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CleanupSignalCount = 3;
struct sigaction previous_actions[CleanupSignalCount];
bool handler_installed[CleanupSignalCount];

// Removes the unfinished document, then hands the signal on to whoever
// handled it before (the terminal backend puts the terminal back there).
void RemoveOnSignal(int signal_number, siginfo_t* info, void* context) {
    if (temporary_live) {
        unlink(temporary_path);
        temporary_live = 0;
    }
    for (int i = 0; i < CleanupSignalCount; ++i) {
        if (CleanupSignals[i] != signal_number) continue;
        const struct sigaction& before = previous_actions[i];
        sigaction(signal_number, &before, nullptr);
        if (before.sa_flags & SA_SIGINFO) {
            if (before.sa_sigaction) before.sa_sigaction(signal_number, info, context);
        } else if (before.sa_handler == SIG_DFL) {
            raise(signal_number);  // delivered, and fatal, once this handler returns
        } else if (before.sa_handler != SIG_IGN) {
            before.sa_handler(signal_number);
        }
    }
}

void InstallCleanupHandlers() {
    for (int i = 0; i < CleanupSignalCount; ++i) {
        handler_installed[i] = false;
        if (sigaction(CleanupSignals[i], nullptr, &previous_actions[i]) != 0) continue;
        // A signal the program was told to ignore stays ignored.
        if (!(previous_actions[i].sa_flags & SA_SIGINFO) &&
            previous_actions[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_sigaction = RemoveOnSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (int signal_number : CleanupSignals) sigaddset(&action.sa_mask, signal_number);
        handler_installed[i] = sigaction(CleanupSignals[i], &action, nullptr) == 0;
    }
}

void RemoveCleanupHandlers() {
    for (int i = 0; i < CleanupSignalCount; ++i) {
        if (handler_installed[i]) sigaction(CleanupSignals[i], &previous_actions[i], nullptr);
        handler_installed[i] = false;
    }
}

bool ReadAllAt(int fd, char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}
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

std::string HostDirectory(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

bool HostFileExists(const std::string& host_path) {
    struct stat info {};
    return stat(host_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int CreateTemporaryBeside(const std::string& target_host_path) {
    AbandonTemporary();
    const std::string pattern = HostDirectory(target_host_path) + "/.kivo-XXXXXX";
    if (pattern.size() >= sizeof temporary_path) return -1;
    std::memcpy(temporary_path, pattern.c_str(), pattern.size() + 1);
    InstallCleanupHandlers();
    // No signal between creating the file and noting it for the handler.
    sigset_t cleanup_set, before;
    sigemptyset(&cleanup_set);
    for (int signal_number : CleanupSignals) sigaddset(&cleanup_set, signal_number);
    sigprocmask(SIG_BLOCK, &cleanup_set, &before);
    temporary_file = mkostemp(temporary_path, O_CLOEXEC);
    temporary_live = temporary_file != -1;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (temporary_file == -1) {
        RemoveCleanupHandlers();
        return -1;
    }
    // An executable file, as the umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(temporary_file, 0755 & ~mask) != 0) {
        AbandonTemporary();
        return -1;
    }
    return temporary_file;
}

bool CommitTemporary(const std::string& target_host_path) {
    if (temporary_file == -1) return false;
    // No fsync: the rename replaces the target only after every byte was
    // written, which is what keeps the old target on any failure or
    // interrupt; flushing to the disk is left to the system, as for cp.
    const bool closed = close(temporary_file) == 0;
    temporary_file = -1;
    if (!closed || rename(temporary_path, target_host_path.c_str()) != 0) {
        AbandonTemporary();
        return false;
    }
    temporary_live = 0;
    RemoveCleanupHandlers();
    return true;
}

void AbandonTemporary() {
    if (temporary_file != -1) close(temporary_file);
    temporary_file = -1;
    if (temporary_live) unlink(temporary_path);
    temporary_live = 0;
    RemoveCleanupHandlers();
}

std::string TemporaryPath() { return temporary_live ? std::string(temporary_path) : std::string(); }

bool WriteAllBytes(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}
