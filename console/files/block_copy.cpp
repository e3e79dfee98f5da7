// Copying in large blocks: the copy buffer is page-aligned (reads into a
// buffer that starts off a page boundary run several times slower), reads
// are positioned so no seek precedes them, and extent sharing is the clone
// request of the file system, which either shares the whole range or fails.
#include "files/block_copy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
alignas(4096) char copy_buffer[FileBlockBytes];
}  // namespace

void AdviseSequentialRead(int fd) { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

const char* ReadFileBlock(int fd, int64_t offset, size_t size) {
    if (size > FileBlockBytes) return nullptr;
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, copy_buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return nullptr;
        done += static_cast<size_t>(got);
    }
    return copy_buffer;
}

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
