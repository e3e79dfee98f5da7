// Copying a file's bytes into another: inside the kernel where it can copy
// between the two files, or extents shared between the two files where the
// file system can share them; positioned reads.
#pragma once
#include <cstddef>
#include <cstdint>

// Tells the system that fd is about to be read from start to end once, so
// that it reads ahead generously.
void AdviseSequentialRead(int fd);
// Fills buffer with size bytes from offset of fd, without moving fd's
// position; false when fewer came (the file ends early or reading fails).
bool ReadExactly(int fd, char* buffer, int64_t offset, size_t size);
// Makes bytes [0, size) of source the bytes [target_offset, target_offset +
// size) of target by sharing the source's extents, the target ending there;
// false, with nothing changed, where the file system cannot share them (or
// the offset is not on a block boundary of the file system).
bool ShareFileBytes(int source, int target, int64_t target_offset, int64_t size);
// Copies up to size bytes from source_offset of source to target_offset of
// target inside the kernel, no byte passing through the program: the bytes
// copied (0 where the source ends at source_offset), or -1 with errno set.
// Neither file's position moves.
int64_t CopyFileBytes(int source, int64_t source_offset, int target, int64_t target_offset,
                      int64_t size);
// CopyFileBytes where the source's file system copies on its server (NFS,
// SMB, Ceph) and the target is on one of the same kind: the text then
// crosses the network once, to be read, instead of twice. Elsewhere it
// refuses with EXDEV: there the kernel copies page cache to page cache on
// one processor, slower than reading on one thread and writing on another.
int64_t CopyFileBytesOnServer(int source, int64_t source_offset, int target, int64_t target_offset,
                              int64_t size);
// Whether errno after a failed CopyFileBytes says that the kernel does not
// copy between these two files (other file systems, a kernel without the
// call), so that the program must copy the bytes itself.
bool KernelCannotCopy(int error);
