// Copying a file's bytes into another in large blocks: one page-aligned
// buffer of 1 MiB read with positioned reads, or extents shared between the
// two files where the file system can share them.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes of the copy buffer, the largest block ReadFileBlock gives.
constexpr size_t FileBlockBytes = size_t{1} << 20;

// Tells the system that fd is about to be read from start to end once, so
// that it reads ahead generously.
void AdviseSequentialRead(int fd);
// Reads exactly size bytes (at most FileBlockBytes) from offset of fd into
// the copy buffer, without moving fd's position; the bytes, or nullptr when
// fewer could be read (the file ends early or reading fails).
const char* ReadFileBlock(int fd, int64_t offset, size_t size);
// Makes bytes [0, size) of source the bytes [target_offset, target_offset +
// size) of target by sharing the source's extents, the target ending there;
// false, with nothing changed, where the file system cannot share them (or
// the offset is not on a block boundary of the file system).
bool ShareFileBytes(int source, int target, int64_t target_offset, int64_t size);
