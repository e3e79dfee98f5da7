// The document being written: a temporary file renamed over the target only
// when it is complete, so that a failure or an interrupt never leaves a broken
// document or a lost target.
#include "files/unnamed_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "files/host_paths.h"

namespace {
// The document being written: an unnamed file in the target's directory
// (O_TMPFILE), given its name only when complete, so that nothing is left
// whatever ends the program; or, where the file system cannot make unnamed
// files, a hidden named one that the signal handlers remove.
int temporary_file = -1;
bool temporary_unnamed = false;
std::string temporary_directory;  // where it goes: the directory of the file replaced
// Kept in plain storage for the signal handler, which may only unlink it.
char temporary_path[4096];
volatile sig_atomic_t temporary_live = 0;  // temporary_path names a file to remove

// Every signal whose default action ends the program and that can be
// caught; SIGXFSZ is ignored instead while the document is written, so that
// a file-size limit is a failed write. SIGPIPE is the terminal backend's.
bool EndsTheProgram(int signal_number) {
    switch (signal_number) {
        case SIGHUP: case SIGINT: case SIGQUIT: case SIGILL: case SIGTRAP: case SIGABRT:
        case SIGBUS: case SIGFPE: case SIGUSR1: case SIGSEGV: case SIGUSR2: case SIGALRM:
        case SIGTERM: case SIGSTKFLT: case SIGXCPU: case SIGVTALRM: case SIGPROF: case SIGIO:
        case SIGPWR: case SIGSYS:
            return true;
        default:
            return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
    }
}

struct sigaction previous_actions[NSIG];
bool handler_installed[NSIG];
struct sigaction previous_file_size_action;
bool file_size_ignored = false;

// Removes the unfinished document, then hands the signal on to whoever
// handled it before (the terminal backend puts the terminal back there).
void RemoveOnSignal(int signal_number, siginfo_t* info, void* context) {
    if (temporary_live) {
        unlink(temporary_path);
        temporary_live = 0;
    }
    if (signal_number <= 0 || signal_number >= NSIG) return;
    const struct sigaction& before = previous_actions[signal_number];
    sigaction(signal_number, &before, nullptr);
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(signal_number, info, context);
    } else if (before.sa_handler == SIG_DFL) {
        raise(signal_number);  // delivered, and fatal, once this handler returns
    } else if (before.sa_handler != SIG_IGN) {
        before.sa_handler(signal_number);
    }
}

void CleanupSignalSet(sigset_t& set) {
    sigemptyset(&set);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (EndsTheProgram(signal_number)) sigaddset(&set, signal_number);
}

void InstallCleanupHandlers() {
    struct sigaction action {};
    action.sa_sigaction = RemoveOnSignal;
    action.sa_flags = SA_SIGINFO;
    CleanupSignalSet(action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        handler_installed[signal_number] = false;
        if (!EndsTheProgram(signal_number)) continue;
        struct sigaction& before = previous_actions[signal_number];
        if (sigaction(signal_number, nullptr, &before) != 0) continue;
        // A signal the program was told to ignore stays ignored.
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
        handler_installed[signal_number] = sigaction(signal_number, &action, nullptr) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    file_size_ignored = sigaction(SIGXFSZ, &ignore, &previous_file_size_action) == 0;
}

void RemoveCleanupHandlers() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (handler_installed[signal_number])
            sigaction(signal_number, &previous_actions[signal_number], nullptr);
        handler_installed[signal_number] = false;
    }
    if (file_size_ignored) sigaction(SIGXFSZ, &previous_file_size_action, nullptr);
    file_size_ignored = false;
}

// Notes a path for the handlers to remove, with no signal in between.
bool NoteTemporaryPath(const std::string& path) {
    if (path.size() >= sizeof temporary_path) return false;
    std::memcpy(temporary_path, path.c_str(), path.size() + 1);
    return true;
}

// A hidden file of a new name in the directory: its descriptor, or -1.
int CreateNamedTemporary(const std::string& directory) {
    if (!NoteTemporaryPath(directory + "/.kivo-XXXXXX")) return -1;
    sigset_t cleanup_set, before;
    CleanupSignalSet(cleanup_set);
    sigprocmask(SIG_BLOCK, &cleanup_set, &before);
    const int fd = mkostemp(temporary_path, O_CLOEXEC);
    temporary_live = fd != -1;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return fd;
}

// The file a name stands for once symbolic links are followed, as a path:
// the link's target, relative to the link's directory. A name that is no
// link, or a loop of links, stays as it is.
std::string FollowLinks(const std::string& host_path) {
    std::string path = host_path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return path;
        target[length] = '\0';
        path = target[0] == '/' ? std::string(target) : HostDirectory(path) + "/" + target;
    }
    return host_path;
}

// Gives the complete unnamed file the name: linked straight to it when the
// name is free, else under a hidden name that is then renamed over it.
bool NameUnnamed(const std::string& place) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", temporary_file);
    if (linkat(AT_FDCWD, self, AT_FDCWD, place.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/.kivo-%06x", static_cast<unsigned>(random()) & 0xFFFFFFu);
        if (!NoteTemporaryPath(temporary_directory + name)) return false;
        sigset_t cleanup_set, before;
        CleanupSignalSet(cleanup_set);
        sigprocmask(SIG_BLOCK, &cleanup_set, &before);
        const bool linked = linkat(AT_FDCWD, self, AT_FDCWD, temporary_path, AT_SYMLINK_FOLLOW) == 0;
        temporary_live = linked;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (linked) return rename(temporary_path, place.c_str()) == 0;
        if (errno != EEXIST) return false;
    }
    return false;
}
}  // namespace

bool UnnamedTemporaries = true;

int CreateTemporaryBeside(const std::string& target_host_path) {
    AbandonTemporary();
    // A target that is a symbolic link is written through: the file it
    // points to is replaced, in that file's directory.
    const std::string place = FollowLinks(target_host_path);
    temporary_directory = HostDirectory(place);
    InstallCleanupHandlers();
    const mode_t mask = umask(0);
    umask(mask);
    temporary_unnamed = false;
    temporary_file = -1;
    // Unnamed files need the file system's support and /proc to be named.
    if (UnnamedTemporaries && access("/proc/self/fd", F_OK) == 0) {
        temporary_file = open(temporary_directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0755 & ~mask);
        temporary_unnamed = temporary_file != -1;
    }
    if (temporary_file == -1) temporary_file = CreateNamedTemporary(temporary_directory);
    if (temporary_file == -1) {
        RemoveCleanupHandlers();
        return -1;
    }
    // An executable file, as the umask allows.
    if (fchmod(temporary_file, 0755 & ~mask) != 0) {
        AbandonTemporary();
        return -1;
    }
    return temporary_file;
}

bool CommitTemporary(const std::string& target_host_path) {
    if (temporary_file == -1) return false;
    // No fsync: the name is given only after every byte was written, which
    // is what keeps the old target on any failure or interrupt; flushing to
    // the disk is left to the system, as for cp.
    const std::string place = FollowLinks(target_host_path);
    bool named;
    if (temporary_unnamed) {
        named = NameUnnamed(place);
        if (named) close(temporary_file);
    } else {
        named = close(temporary_file) == 0 && rename(temporary_path, place.c_str()) == 0;
    }
    if (!named) {
        if (!temporary_unnamed) temporary_file = -1;  // closed above
        AbandonTemporary();
        return false;
    }
    temporary_file = -1;
    temporary_live = 0;
    RemoveCleanupHandlers();
    return true;
}

void AbandonTemporary() {
    if (temporary_file != -1) close(temporary_file);
    temporary_file = -1;
    if (temporary_live) unlink(temporary_path);
    temporary_live = 0;
    temporary_unnamed = false;
    RemoveCleanupHandlers();
}

std::string TemporaryPath() { return temporary_live ? std::string(temporary_path) : std::string(); }

bool TemporaryIsUnnamed() { return temporary_file != -1 && temporary_unnamed; }
