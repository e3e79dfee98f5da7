// Copying in large blocks: reads are positioned so no seek precedes them,
// extent sharing is the clone request of the file system, which either
// shares the whole range or fails, and the kernel's copy is
// copy_file_range, which copies page cache to page cache (or, on a network
// file system, on its server).
#include "files/block_copy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

bool ReadExactly(int fd, char* buffer, int64_t offset, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

void AdviseSequentialRead(int fd) { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

bool ShareFileBytes(int source, int target, int64_t target_offset, int64_t size) {
    struct stat info {};
    if (size <= 0 || fstat(source, &info) != 0 || info.st_size != size) return false;
    // A length of 0 shares up to the source's end, which need not fall on a
    // block boundary.
    struct file_clone_range range {};
    range.src_fd = source;
    range.src_offset = 0;
    range.src_length = 0;
    range.dest_offset = static_cast<uint64_t>(target_offset);
    if (ioctl(target, FICLONERANGE, &range) != 0) return false;
    // A source that changed its length meanwhile gave other bytes than the
    // size promised: the shared range is taken back.
    if (fstat(target, &info) == 0 && info.st_size == target_offset + size) return true;
    if (ftruncate(target, static_cast<off_t>(target_offset)) != 0) {
        // The copy that follows writes over the shared range in any case.
    }
    return false;
}

int64_t CopyFileBytes(int source, int64_t source_offset, int target, int64_t target_offset,
                      int64_t size) {
    off_t in = static_cast<off_t>(source_offset), out = static_cast<off_t>(target_offset);
    for (;;) {
        const ssize_t copied = copy_file_range(source, &in, target, &out, static_cast<size_t>(size), 0);
        if (copied >= 0 || errno != EINTR) return copied;
    }
}

namespace {
// File systems whose copy_file_range copies on the server.
bool CopiesOnServer(long type) {
    constexpr long Nfs = 0x6969, Smb2 = 0xFE534D42, Cifs = 0xFF534D42, Ceph = 0x00C36400;
    return type == Nfs || type == Smb2 || type == Cifs || type == Ceph;
}
}  // namespace

int64_t CopyFileBytesOnServer(int source, int64_t source_offset, int target, int64_t target_offset,
                              int64_t size) {
    struct statfs from {}, to {};
    if (fstatfs(source, &from) != 0 || fstatfs(target, &to) != 0 ||
        static_cast<long>(from.f_type) != static_cast<long>(to.f_type) ||
        !CopiesOnServer(static_cast<long>(from.f_type))) {
        errno = EXDEV;
        return -1;
    }
    return CopyFileBytes(source, source_offset, target, target_offset, size);
}

bool KernelCannotCopy(int error) {
    switch (error) {
        case ENOSYS: case EXDEV: case EINVAL: case EOPNOTSUPP: case EBADF: case ETXTBSY: case EPERM:
            return true;
        default:
            return false;
    }
}
