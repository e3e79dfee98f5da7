// Blocks relayed from a reading thread: the ring is mapped for each reading
// and unmapped when it ends, so its memory goes back to the system at once
// and its buffers are page-aligned (reads into a buffer off a page boundary
// run several times slower); the two threads wait for each other on the
// counts of blocks read and given back (futex waits, no lock), each count
// written only by its own side. A scan's blocks count as given back from
// the start, so its reading never waits.
#include "files/block_relay.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include "files/block_copy.h"

namespace {
int RingBlocks(const BlockRelay& reading) { return reading.asked ? RelayBlocks : 1; }

char* Buffer(const BlockRelay& reading, int index) {
    return reading.ring + static_cast<size_t>(index % RingBlocks(reading)) * static_cast<size_t>(reading.block);
}

// The next block's size from offset: up to where phase + offset is a whole
// block, or to the end.
size_t BlockSize(const BlockRelay& reading, int64_t offset) {
    int64_t size = reading.block - (reading.phase + offset) % reading.block;
    if (size > reading.end - offset) size = reading.end - offset;
    return static_cast<size_t>(size);
}

// Reads block `index` at offset into its buffer and takes it; false when
// the file could not be read there.
bool ReadBlock(BlockRelay& reading, int index, int64_t offset) {
    char* buffer = Buffer(reading, index);
    const size_t size = BlockSize(reading, offset);
    if (!ReadExactly(reading.fd, buffer, offset, size)) return false;
    if (reading.take != nullptr) reading.take(reading.context, buffer, size);
    reading.sizes[index % RingBlocks(reading)] = size;
    return true;
}

void RunReading(BlockRelay& reading) {
    int index = 0;
    bool complete = true;
    for (int64_t offset = reading.begin; offset < reading.end; ++index) {
        // The buffer is free once the asking thread has given back the
        // block that was in it.
        for (int given = reading.released.load(std::memory_order_acquire);
             given <= index - RelayBlocks && !reading.stop.load(std::memory_order_relaxed);
             given = reading.released.load(std::memory_order_acquire))
            reading.released.wait(given, std::memory_order_acquire);
        if (reading.stop.load(std::memory_order_relaxed) || !ReadBlock(reading, index, offset)) {
            complete = false;
            break;
        }
        offset += static_cast<int64_t>(reading.sizes[index % RingBlocks(reading)]);
        if (!reading.asked) continue;  // nobody waits for the block
        reading.read.store(2 * (index + 1), std::memory_order_release);
        reading.read.notify_one();
    }
    reading.complete = complete;
    reading.read.store(2 * index + 1, std::memory_order_release);
    reading.read.notify_one();
}

void* ReadingThread(void* argument) {
    RunReading(*static_cast<BlockRelay*>(argument));
    return nullptr;
}

// Where no thread was started: the rest of the range read and taken here.
void ReadRestHere(BlockRelay& reading) {
    while (reading.position < reading.end) {
        if (!ReadBlock(reading, 0, reading.position)) return;
        reading.position += static_cast<int64_t>(reading.sizes[0]);
    }
    reading.complete = true;
}

// Lets the reading thread run to its end or its stop, waits for it, and
// gives the ring back.
void JoinReading(BlockRelay& reading) {
    if (reading.started) {
        reading.released.store(INT_MAX, std::memory_order_release);
        reading.released.notify_one();
        pthread_join(reading.thread, nullptr);
        reading.started = false;
    }
    if (reading.ring != nullptr) munmap(reading.ring, reading.ring_bytes);
    reading.ring = nullptr;
}
}  // namespace

void StartBlockRelay(BlockRelay& reading) {
    reading.read.store(0);
    reading.released.store(reading.asked ? 0 : INT_MAX);
    reading.stop.store(false);
    reading.complete = false;
    reading.started = false;
    reading.handed = 0;
    reading.position = reading.begin;
    reading.ring_bytes = static_cast<size_t>(reading.block) * static_cast<size_t>(RingBlocks(reading));
    void* ring = mmap(nullptr, reading.ring_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    reading.ring = ring == MAP_FAILED ? nullptr : static_cast<char*>(ring);
    if (reading.ring == nullptr) return;
    // The thread starts with every signal blocked, so that the signals that
    // end the program reach the handlers on the thread that started it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    reading.started = pthread_create(&reading.thread, nullptr, ReadingThread, &reading) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

const char* NextRelayedBlock(BlockRelay& reading, size_t& size) {
    size = 0;
    const int index = reading.handed;
    if (!reading.started) {
        // No thread: the block is read here, into the first buffer.
        if (reading.ring == nullptr) return nullptr;
        if (reading.position >= reading.end) {
            reading.complete = true;
            return nullptr;
        }
        if (!ReadBlock(reading, 0, reading.position)) return nullptr;
        size = reading.sizes[0];
        reading.position += static_cast<int64_t>(size);
        return reading.ring;
    }
    if (index > 0) {
        reading.released.store(index, std::memory_order_release);
        reading.released.notify_one();
    }
    int state = reading.read.load(std::memory_order_acquire);
    while (state / 2 <= index && (state & 1) == 0) {
        reading.read.wait(state, std::memory_order_acquire);
        state = reading.read.load(std::memory_order_acquire);
    }
    if (state / 2 <= index) return nullptr;  // the reading has ended before this block
    reading.handed = index + 1;
    size = reading.sizes[index % RingBlocks(reading)];
    return Buffer(reading, index);
}

bool FinishBlockRelay(BlockRelay& reading) {
    if (!reading.started && reading.ring != nullptr) ReadRestHere(reading);
    JoinReading(reading);
    return reading.complete;
}

bool EndBlockRelay(BlockRelay& reading) {
    reading.stop.store(true, std::memory_order_relaxed);
    JoinReading(reading);
    return reading.complete;
}

int ParallelFileScans() {
    // The processors this process may run on (a container's or taskset's
    // share), not every one the machine has: more scans than those only
    // take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    long processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (processors < 1) processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (processors < 1) return 1;
    return processors < MaxFileScans ? static_cast<int>(processors) : MaxFileScans;
}
