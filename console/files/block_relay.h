// A file relayed to the thread that writes it out from a second thread:
// blocks are read in order into a small ring of buffers, each is handed to
// take on the reading thread (while it is still in that processor's cache)
// and then, in order, to the thread that started the reading. Reading and
// writing each have a processor of their own, so a copy through the program
// costs about the longer of the two instead of their sum.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include <pthread.h>

// The largest block, and how many blocks the ring holds: the reading runs
// at most that many blocks ahead of the writing.
constexpr size_t RelayBlockBytes = size_t{512} << 10;
constexpr int RelayBlocks = 8;

// Bytes [begin, end) of fd, in blocks that end where phase + their offset
// is a whole block (so that a block written at phase + offset fills whole
// pages). One reading at a time; started and ended by one thread. The
// reading thread takes no signals: a signal that ends the program is
// handled on the thread that writes.
struct BlockRelay {
    int fd = -1;
    int64_t begin = 0, end = 0;
    int64_t block = static_cast<int64_t>(RelayBlockBytes);  // at most RelayBlockBytes
    int64_t phase = 0;
    void (*take)(void* context, const char* data, size_t size) = nullptr;  // may be null
    void* context = nullptr;
    // Internal: the thread; blocks read (twice their count, plus one once
    // the reading has ended), blocks the writer is done with, the stop
    // request; the blocks' sizes; blocks handed over and, where no thread
    // could be started, where the writer's own reading is.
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

// Starts reading; where no thread can be started, the blocks are read as
// they are asked for.
void StartBlockRelay(BlockRelay& reading);
// The next block in order, once it is read and taken (the block handed
// before is given back): its bytes and size, or nullptr at the end of the
// range or where the file could not be read.
const char* NextRelayedBlock(BlockRelay& reading, size_t& size);
// Ends the reading where it is and waits for its thread; true when every
// byte was read and taken.
bool EndBlockRelay(BlockRelay& reading);
