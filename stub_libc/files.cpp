// File and terminal calls of the stub's small C library: each one system
// call, except the terminal settings, which the kernel keeps in a shorter
// record than the C library's.
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include "system_call.h"

using stub_libc::Call;

namespace {
// The terminal settings as the kernel reads and writes them (TCGETS).
struct KernelTermios {
    // Order and widths are the kernel's binary layout: a field added, moved or resized here would
    // shift all that follow it.
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    // The library's termios has a longer array, so tcgetattr and tcsetattr convert between the two
    // records and copy exactly this many entries.
    cc_t c_cc[19];
};
}  // namespace

extern "C" {
int open(const char* name, int flags, ...) {
    mode_t mode = 0;
    // The mode is a variable argument, fetched only when one of these flag bits is set; otherwise
    // none is read and the kernel gets 0.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return static_cast<int>(Call(SYS_open, name, flags, mode));
}
// One body serves both names, because off_t is already 64 bits wide here and needs no separate
// large-file call.
int open64(const char* name, int flags, ...) __attribute__((alias("open")));

ssize_t read(int fd, void* buffer, size_t count) { return Call(SYS_read, fd, buffer, count); }
ssize_t write(int fd, const void* buffer, size_t count) { return Call(SYS_write, fd, buffer, count); }
// The kernel reads at the given offset and leaves the descriptor's own position alone, unlike
// lseek followed by read.
ssize_t pread(int fd, void* buffer, size_t count, off_t at) { return Call(SYS_pread64, fd, buffer, count, at); }
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t at) {
    return Call(SYS_pwrite64, fd, buffer, count, at);
}
ssize_t readv(int fd, const struct iovec* pieces, int count) { return Call(SYS_readv, fd, pieces, count); }
ssize_t writev(int fd, const struct iovec* pieces, int count) { return Call(SYS_writev, fd, pieces, count); }
// The mode is fetched under the same test as in open, so a change to one belongs in the other.
int openat(int dir, const char* name, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return static_cast<int>(Call(SYS_openat, dir, name, flags, mode));
}
int rename(const char* from, const char* to) noexcept { return static_cast<int>(Call(SYS_rename, from, to)); }
int ftruncate(int fd, off_t length) noexcept { return static_cast<int>(Call(SYS_ftruncate, fd, length)); }
int fsync(int fd) { return static_cast<int>(Call(SYS_fsync, fd)); }
int close(int fd) { return static_cast<int>(Call(SYS_close, fd)); }
off_t lseek(int fd, off_t offset, int whence) noexcept { return Call(SYS_lseek, fd, offset, whence); }
int fstat(int fd, struct stat* info) noexcept { return static_cast<int>(Call(SYS_fstat, fd, info)); }
int stat(const char* name, struct stat* info) noexcept { return static_cast<int>(Call(SYS_stat, name, info)); }
int lstat(const char* name, struct stat* info) noexcept { return static_cast<int>(Call(SYS_lstat, name, info)); }
int access(const char* name, int mode) noexcept { return static_cast<int>(Call(SYS_access, name, mode)); }
int unlink(const char* name) noexcept { return static_cast<int>(Call(SYS_unlink, name)); }
ssize_t readlink(const char* name, char* buffer, size_t size) noexcept {
    return Call(SYS_readlink, name, buffer, size);
}
char* getcwd(char* buffer, size_t size) noexcept {
    // The system call returns the length of the path, not a pointer, so success is turned into the
    // caller's buffer and -1 into null.
    return Call(SYS_getcwd, buffer, size) == -1 ? nullptr : buffer;
}
int chdir(const char* name) noexcept { return static_cast<int>(Call(SYS_chdir, name)); }
int dup(int fd) noexcept { return static_cast<int>(Call(SYS_dup, fd)); }
int dup2(int fd, int to) noexcept { return static_cast<int>(Call(SYS_dup2, fd, to)); }
int pipe(int fds[2]) noexcept { return static_cast<int>(Call(SYS_pipe, fds)); }
int pipe2(int fds[2], int flags) noexcept { return static_cast<int>(Call(SYS_pipe2, fds, flags)); }
int poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    return static_cast<int>(Call(SYS_poll, fds, count, timeout_ms));
}

int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    // Depending on the command the argument is a number or a pointer; a long is wide enough to
    // carry either to the kernel unchanged.
    const long argument = va_arg(arguments, long);
    va_end(arguments);
    return static_cast<int>(Call(SYS_fcntl, fd, command, argument));
}
int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return static_cast<int>(Call(SYS_ioctl, fd, request, argument));
}

int tcgetattr(int fd, struct termios* settings) noexcept {
    KernelTermios kernel;
    if (Call(SYS_ioctl, fd, TCGETS, &kernel) == -1) return -1;
    // The caller's record is larger than the kernel's, so it is cleared first: control characters
    // past the nineteenth would otherwise hold leftover bytes. A failed call has returned by now
    // and leaves the record untouched.
    memset(settings, 0, sizeof *settings);
    settings->c_iflag = kernel.c_iflag;
    settings->c_oflag = kernel.c_oflag;
    settings->c_cflag = kernel.c_cflag;
    settings->c_lflag = kernel.c_lflag;
    settings->c_line = kernel.c_line;
    memcpy(settings->c_cc, kernel.c_cc, sizeof kernel.c_cc);
    // The kernel's short record has no speed fields; the speed is coded in these bits of c_cflag,
    // and both directions report the same one.
    settings->c_ispeed = settings->c_ospeed = kernel.c_cflag & (CBAUD | CBAUDEX);
    return 0;
}

int tcsetattr(int fd, int when, const struct termios* settings) noexcept {
    // The value is added to a request number below, so anything else would send the terminal a
    // different request altogether.
    if (when != TCSANOW && when != TCSADRAIN && when != TCSAFLUSH) {
        errno = EINVAL;
        return -1;
    }
    KernelTermios kernel;
    kernel.c_iflag = settings->c_iflag;
    kernel.c_oflag = settings->c_oflag;
    // The speed travels in these flags too: c_ispeed and c_ospeed are not read, so changing only
    // those has no effect.
    kernel.c_cflag = settings->c_cflag;
    kernel.c_lflag = settings->c_lflag;
    kernel.c_line = settings->c_line;
    memcpy(kernel.c_cc, settings->c_cc, sizeof kernel.c_cc);
    // TCSETS, TCSETSW and TCSETSF follow each other as TCSANOW, TCSADRAIN
    // and TCSAFLUSH do.
    return static_cast<int>(Call(SYS_ioctl, fd, TCSETS + when, &kernel));
}

// With a nonzero argument this request sends no break and just waits until the pending output has
// gone out.
int tcdrain(int fd) { return static_cast<int>(Call(SYS_ioctl, fd, TCSBRK, 1)); }
void cfmakeraw(struct termios* settings) noexcept {
    settings->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    settings->c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a mask of several bits, so the old character size has to be cleared before CS8 is
    // set; otherwise the two could mix.
    settings->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    settings->c_cflag |= CS8;
    // A read then waits for at least one byte and has no time limit.
    settings->c_cc[VMIN] = 1;
    settings->c_cc[VTIME] = 0;
}

int isatty(int fd) noexcept {
    KernelTermios kernel;
    // Only a terminal answers this request, so a file, a pipe or a closed descriptor all give 0.
    // The settings read are thrown away.
    return Call(SYS_ioctl, fd, TCGETS, &kernel) == 0 ? 1 : 0;
}
}
