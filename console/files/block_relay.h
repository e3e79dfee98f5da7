// A file read on a second thread, block by block, into a ring of buffers
// of its own: each block is handed to take on the reading thread (while it
// is still in that processor's cache) and then, where the thread that
// started the reading asks for them, in order to that thread. Reading and
// writing each have a processor of their own, so a copy through the program
// costs about the longer of the two instead of their sum. A reading whose
// blocks nobody asks for (a scan) only takes them: several run side by side,
// each reading its own stretch of a file.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include <pthread.h>

// The blocks of a reading whose blocks are asked for, and how many the ring
// holds: the reading runs at most that many blocks ahead of the asking.
constexpr size_t RelayBlockBytes = size_t{512} << 10;
constexpr int RelayBlocks = 8;
// The blocks of a scan: a quarter of a MiB is read and taken while it is
// still in the processor's second-level cache. A scan's ring is one block.
constexpr size_t ScanBlockBytes = size_t{256} << 10;
// The most scans that run at once.
constexpr int MaxFileScans = 8;

// Bytes [begin, end) of fd, in blocks that end where phase + their offset
// is a whole block (so that a block written at phase + offset fills whole
// pages). Started and ended by one thread; each reading has a ring of its
// own, so any number may run at once. The reading thread takes no signals:
// a signal that ends the program is handled on the thread that started it.
struct BlockRelay {
    int fd = -1;
    int64_t begin = 0, end = 0;
    int64_t block = static_cast<int64_t>(RelayBlockBytes);
    int64_t phase = 0;
    void (*take)(void* context, const char* data, size_t size) = nullptr;  // may be null
    void* context = nullptr;
    // False for a scan: its blocks are only taken, each into the one buffer.
    bool asked = true;
    // Internal: the ring, the thread; blocks read (twice their count, plus
    // one once the reading has ended), blocks the asking thread is done
    // with, the stop request; the blocks' sizes; blocks handed over and,
    // where no thread could be started, where the starting thread's own
    // reading is.
    char* ring = nullptr;
    size_t ring_bytes = 0;
    pthread_t thread {};
    bool started = false;
    std::atomic<int> read {0};
    std::atomic<int> released {0};
    std::atomic<bool> stop {false};
    bool complete = false;
    size_t sizes[RelayBlocks] = {};
    int handed = 0;
    int64_t position = 0;
};

// Starts reading; where no thread can be started, the blocks are read on
// this thread as they are asked for (or, for a scan, when it is finished).
// Where no memory for the ring can be had, nothing is read and the reading
// is incomplete.
void StartBlockRelay(BlockRelay& reading);
// The next block in order, once it is read and taken (the block handed
// before is given back): its bytes and size, or nullptr at the end of the
// range or where the file could not be read.
const char* NextRelayedBlock(BlockRelay& reading, size_t& size);
// Waits until the whole range is read and taken (blocks not asked for are
// only taken); true when every byte was.
bool FinishBlockRelay(BlockRelay& reading);
// Ends the reading where it is and waits for its thread; true when every
// byte was read and taken.
bool EndBlockRelay(BlockRelay& reading);
// How many scans at once the processors run side by side (1 to
// MaxFileScans).
int ParallelFileScans();
