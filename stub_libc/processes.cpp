// Processes for the stub's small C library: fork, exec with the search of
// PATH, waiting, and posix_spawn built on them. A spawned child reports a
// failed exec through a pipe that closes on a successful one, so the caller
// learns the reason as posix_spawn's result.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system_call.h"

using stub_libc::Call;

namespace {
// One step of a posix_spawn_file_actions_t, kept in its __actions array.
struct SpawnAction {
    // Selects the fields that count: from_fd for Dup2 alone; flags, mode and path for Open alone.
    // fd is the descriptor acted on in all three.
    enum Kind { Close, Dup2, Open } kind;
    int fd;
    int from_fd;
    int flags;
    mode_t mode;
    // Heap copy owned by the actions object for Open, null for the other kinds.
    char* path;
};

SpawnAction* Actions(const posix_spawn_file_actions_t* actions) {
    return reinterpret_cast<SpawnAction*>(actions->__actions);
}

// Appends a copy of action and returns an error number, 0 for success. On failure the list is
// unchanged and action.path still belongs to the caller.
int AddAction(posix_spawn_file_actions_t* actions, const SpawnAction& action) {
    if (action.fd < 0 || (action.kind == SpawnAction::Dup2 && action.from_fd < 0)) return EBADF;
    if (actions->__used == actions->__allocated) {
        // Room grows 0, 4, 12, 28. A freshly initialised object has 0 used and 0 allocated, so its
        // first action comes through here with a null array, which realloc treats as malloc.
        const int room = actions->__allocated * 2 + 4;
        void* grown = realloc(actions->__actions, sizeof(SpawnAction) * static_cast<size_t>(room));
        if (grown == nullptr) return ENOMEM;
        actions->__actions = static_cast<decltype(actions->__actions)>(grown);
        actions->__allocated = room;
    }
    Actions(actions)[actions->__used++] = action;
    return 0;
}

// Runs name as execvp does: a name with a slash as it is, any other in each
// directory of PATH in turn. Returns only on failure, with errno set.
void ExecSearching(const char* name, char* const argv[], char* const envp[]) {
    if (strchr(name, '/') != nullptr) {
        Call(SYS_execve, name, argv, envp);
        return;
    }
    // PATH comes from the calling process's own environment, not from envp, which only the new
    // program sees.
    const char* path = getenv("PATH");
    if (path == nullptr) path = "/usr/local/bin:/bin:/usr/bin";
    const size_t name_length = strlen(name);
    bool denied = false;
    for (const char* dir = path;; ++dir) {
        const char* end = strchr(dir, ':');
        if (end == nullptr) end = dir + strlen(dir);
        const size_t dir_length = static_cast<size_t>(end - dir);
        char candidate[4096];
        // The 2 is for the slash and the terminating zero. A directory that makes the path too
        // long is passed over.
        if (dir_length + name_length + 2 <= sizeof candidate) {
            memcpy(candidate, dir, dir_length);
            size_t at = dir_length;
            // An empty PATH entry means the current directory: "/bin::/usr/bin" with ls tries
            // /bin/ls, then ls, then /usr/bin/ls.
            if (at > 0) candidate[at++] = '/';
            memcpy(candidate + at, name, name_length + 1);
            Call(SYS_execve, candidate, argv, envp);
            // A refused candidate does not end the search, since a later directory may hold one
            // that runs, but it is remembered for the final errno. Errors other than a missing
            // file or directory end the search with errno as execve left it.
            if (errno == EACCES) denied = true;
            else if (errno != ENOENT && errno != ENOTDIR) return;
        }
        if (*end == '\0') break;
        dir = end;
    }
    errno = denied ? EACCES : ENOENT;
}

// In the child: the attributes, then the file actions, then the program.
[[noreturn]] void RunChild(int report_fd, const char* name, bool search,
                           const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes,
                           char* const argv[], char* const envp[]) {
    if (attributes != nullptr) {
        const short flags = attributes->__flags;
        // Exec resets caught signals by itself but keeps ignored ones ignored, so those in the set
        // need this explicit reset.
        if (flags & POSIX_SPAWN_SETSIGDEF)
            for (int number = 1; number < 65; ++number)
                if (sigismember(&attributes->__sd, number) == 1) signal(number, SIG_DFL);
        // Process 0 is the child itself; a group of 0 makes it the leader of a new group with its
        // own id.
        if ((flags & POSIX_SPAWN_SETPGROUP) && Call(SYS_setpgid, 0, attributes->__pgrp) == -1) goto failed;
        if ((flags & POSIX_SPAWN_SETSID) && Call(SYS_setsid) == -1) goto failed;
        if (flags & POSIX_SPAWN_SETSIGMASK) sigprocmask(SIG_SETMASK, &attributes->__ss, nullptr);
    }
    if (actions != nullptr) {
        // Strictly in the order added, since a later action may use or close a descriptor that an
        // earlier one set up.
        for (int i = 0; i < actions->__used; ++i) {
            const SpawnAction& action = Actions(actions)[i];
            if (action.kind == SpawnAction::Close) {
                close(action.fd);
            } else if (action.kind == SpawnAction::Dup2) {
                // dup2 onto the same number changes nothing and would leave close-on-exec set, so
                // the flag is cleared by hand to let the descriptor reach the new program.
                if (action.fd == action.from_fd) {
                    const int flags = fcntl(action.fd, F_GETFD);
                    if (flags == -1 || fcntl(action.fd, F_SETFD, flags & ~FD_CLOEXEC) == -1) goto failed;
                } else if (dup2(action.from_fd, action.fd) == -1) {
                    goto failed;
                }
            } else {
                const int opened = open(action.path, action.flags, action.mode);
                if (opened == -1) goto failed;
                // open picks the lowest free number. If it returns 5 where 1 was asked for, 5 is
                // duplicated onto 1 and then closed; if it already is the wanted number, closing
                // it would undo the action.
                if (opened != action.fd) {
                    if (dup2(opened, action.fd) == -1) goto failed;
                    close(opened);
                }
            }
        }
    }
    // Neither call returns on success, so going on to the label below means that exec failed.
    if (search) ExecSearching(name, argv, envp);
    else Call(SYS_execve, name, argv, envp);
failed:
    // Saved first, because write may change errno.
    const int reason = errno;
    write(report_fd, &reason, sizeof reason);
    // Not exit: the handlers registered with atexit were copied from the parent by fork and are
    // the parent's to run.
    _exit(127);
}

// Returns 0 or an error number. The child writes its errno into the pipe if any step before or
// including exec fails; a successful exec closes the write end, so the parent reads end of file
// instead. The caller therefore waits here until the exec has been decided.
int Spawn(pid_t* pid, const char* name, bool search, const posix_spawn_file_actions_t* actions,
          const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    int report[2];
    // Close-on-exec on the write end is what signals success; without it the new program would
    // hold the pipe open and the read below would wait for that program.
    if (pipe2(report, O_CLOEXEC) == -1) return errno;
    // Out of the way of the file actions, which name low descriptors.
    const int high = fcntl(report[1], F_DUPFD_CLOEXEC, 64);
    if (high != -1) {
        close(report[1]);
        report[1] = high;
    }
    const long child = Call(SYS_fork);
    if (child == -1) {
        const int reason = errno;
        close(report[0]);
        close(report[1]);
        return reason;
    }
    if (child == 0) {
        close(report[0]);
        RunChild(report[1], name, search, actions, attributes, argv, envp);
    }
    // Must come before the read: while the parent holds a write end itself, end of file never
    // arrives.
    close(report[1]);
    int reason = 0;
    ssize_t got;
    do got = read(report[0], &reason, sizeof reason);
    while (got == -1 && errno == EINTR);
    close(report[0]);
    // A full number means that the child failed and is exiting. It is reaped here, since the
    // caller gets no pid to wait for, and *pid stays untouched.
    if (got == sizeof reason) {
        int status;
        while (waitpid(static_cast<pid_t>(child), &status, 0) == -1 && errno == EINTR) {
        }
        return reason;
    }
    if (pid != nullptr) *pid = static_cast<pid_t>(child);
    return 0;
}
}  // namespace

extern "C" {
pid_t getpid() noexcept { return static_cast<pid_t>(Call(SYS_getpid)); }
pid_t getppid() noexcept { return static_cast<pid_t>(Call(SYS_getppid)); }
pid_t setsid() noexcept { return static_cast<pid_t>(Call(SYS_setsid)); }
int setpgid(pid_t process, pid_t group) noexcept { return static_cast<int>(Call(SYS_setpgid, process, group)); }
uid_t getuid() noexcept { return static_cast<uid_t>(Call(SYS_getuid)); }
uid_t geteuid() noexcept { return static_cast<uid_t>(Call(SYS_geteuid)); }
pid_t fork() noexcept { return static_cast<pid_t>(Call(SYS_fork)); }
// A vfork that returns in the child would share this stack with the parent:
// it is a fork, which POSIX allows.
pid_t vfork() noexcept { return fork(); }
int execve(const char* name, char* const argv[], char* const envp[]) noexcept {
    return static_cast<int>(Call(SYS_execve, name, argv, envp));
}
int execv(const char* name, char* const argv[]) noexcept { return execve(name, argv, __environ); }
// ExecSearching comes back only after a failure, hence the constant -1.
int execvp(const char* name, char* const argv[]) noexcept {
    ExecSearching(name, argv, __environ);
    return -1;
}
pid_t waitpid(pid_t process, int* status, int options) {
    return static_cast<pid_t>(Call(SYS_wait4, process, status, options, 0));
}

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions) noexcept {
    memset(actions, 0, sizeof *actions);
    return 0;
}
// Frees the paths before the array that holds them; null paths of Close and Dup2 pass through free
// without effect. Zeroing leaves the object as init does.
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t* actions) noexcept {
    for (int i = 0; i < actions->__used; ++i) free(Actions(actions)[i].path);
    free(actions->__actions);
    memset(actions, 0, sizeof *actions);
    return 0;
}
int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t* actions, int fd) noexcept {
    return AddAction(actions, {SpawnAction::Close, fd, 0, 0, 0, nullptr});
}
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* actions, int from_fd, int fd) noexcept {
    return AddAction(actions, {SpawnAction::Dup2, fd, from_fd, 0, 0, nullptr});
}
// Copies path, so the caller may change or free its string before the spawn. The list owns the
// copy once AddAction succeeds; otherwise it is freed here.
int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions, int fd, const char* path,
                                     int flags, mode_t mode) noexcept {
    const size_t length = strlen(path) + 1;
    char* copy = static_cast<char*>(malloc(length));
    if (copy == nullptr) return ENOMEM;
    memcpy(copy, path, length);
    const int failed = AddAction(actions, {SpawnAction::Open, fd, 0, flags, mode, copy});
    if (failed != 0) free(copy);
    return failed;
}

int posix_spawnattr_init(posix_spawnattr_t* attributes) noexcept {
    memset(attributes, 0, sizeof *attributes);
    return 0;
}
int posix_spawnattr_destroy(posix_spawnattr_t*) noexcept { return 0; }
// The flags decide which of the other attributes RunChild applies: a group stored by setpgroup has
// no effect without POSIX_SPAWN_SETPGROUP.
int posix_spawnattr_setflags(posix_spawnattr_t* attributes, short flags) noexcept {
    attributes->__flags = flags;
    return 0;
}
int posix_spawnattr_setsigdefault(posix_spawnattr_t* attributes, const sigset_t* set) noexcept {
    attributes->__sd = *set;
    return 0;
}
int posix_spawnattr_setsigmask(posix_spawnattr_t* attributes, const sigset_t* set) noexcept {
    attributes->__ss = *set;
    return 0;
}
int posix_spawnattr_setpgroup(posix_spawnattr_t* attributes, pid_t group) noexcept {
    attributes->__pgrp = group;
    return 0;
}

int posix_spawn(pid_t* pid, const char* name, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return Spawn(pid, name, false, actions, attributes, argv, envp);
}
int posix_spawnp(pid_t* pid, const char* name, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return Spawn(pid, name, true, actions, attributes, argv, envp);
}
}
