// The model's queue: the ring, and the emulator's feeding from it on the
// relay's thread or on a thread of its own. Text the emulator skips costs
// it little, so it runs on the relay's own thread, a piece at a time: a
// second thread alone, idle, makes the kernel's every read and write of a
// relaying process dearer. Output the emulator must draw (a screen painted
// by cursor movement, say) is costlier: once a piece took it long, the
// emulator moves to a thread of its own, so the relay never waits for it.
#include "model_queue.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// The ring between the relay and the emulator: one writer (the relay,
// which reads the child's output straight into it), one reader (the
// emulator, on the relay's thread or its own), each publishing how far it
// has come, so a read costs no lock and no copy; the lock is only for
// sleeping and waking the model's thread. The emulator takes what has come
// once PieceBytes (on its own thread) or InlineBytes (on the relay's) have,
// or the model is looked at: the larger a piece, the more of a long run of
// text it can skip. On its own thread the relay waits only when the model
// is a whole ring behind.
constexpr size_t PieceBytes = size_t{1} << 20;
constexpr size_t InlineBytes = size_t{2} << 20;
constexpr size_t RingBytes = size_t{4} << 20;
// Processor time a MiB may cost the emulator on the relay's thread before
// it moves to its own: the relay itself spends some 15 ms a MiB, and text
// that is skipped costs well under 1.
constexpr int64_t HeavyNanosecondsPerMiB = 2'000'000;
std::unique_ptr<char[]> ring;
std::atomic<uint64_t> written{0};  // bytes ever put into the ring
std::atomic<uint64_t> taken{0};    // bytes ever fed to the emulator from it
std::atomic<bool> model_waiting{false};  // the model's thread waits for work
std::mutex wake_lock;
std::condition_variable work_came;   // for the model's thread
std::condition_variable ring_taken;  // for those who wait on the model
bool model_stop = false;             // these two under wake_lock
bool catch_up_asked = false;         // the model is looked at: take any piece
std::thread* model_thread = nullptr;  // null while the relay's thread feeds the emulator
void (*feed)(const char* bytes, size_t size) = nullptr;

uint64_t Queued() { return written.load() - taken.load(); }

// Feeds the emulator what has come, up to the ring's end.
void FeedPiece() {
    const uint64_t from = taken.load(), to = written.load();
    const size_t at = static_cast<size_t>(from % RingBytes);
    const size_t size = static_cast<size_t>(std::min<uint64_t>(to - from, RingBytes - at));
    feed(ring.get() + at, size);
    taken.store(from + size);
}

// The model's thread: feeds what has come, a piece at a time, and again.
void RunModel() {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(wake_lock);
            // Said before looking at the ring: a relay that then adds a
            // piece sees it and wakes the thread.
            model_waiting = true;
            work_came.wait(hold, [] { return model_stop || Queued() >= PieceBytes || (catch_up_asked && Queued() > 0); });
            model_waiting = false;
            if (model_stop) return;
        }
        FeedPiece();
        std::lock_guard<std::mutex> hold(wake_lock);
        ring_taken.notify_all();
    }
}

void StartModelThread() {
    model_stop = false;
    catch_up_asked = false;
    // The thread takes no signals: they stay with the relay's thread, whose
    // handlers and wake-up pipe serve them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    model_thread = new std::thread(RunModel);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}


int64_t ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The emulator on the relay's thread: everything queued, and a thread of
// its own for what comes after, should that have cost it long.
void FeedHere() {
    const uint64_t bytes = Queued();
    const int64_t began = ThreadNanoseconds();
    while (Queued() > 0) FeedPiece();
    const int64_t spent = ThreadNanoseconds() - began;
    if (spent > static_cast<int64_t>(bytes >> 20) * HeavyNanosecondsPerMiB + HeavyNanosecondsPerMiB / 2)
        StartModelThread();
}
}  // namespace

void StartModelQueue(void (*feed_emulator)(const char* bytes, size_t size)) {
    StopModelQueue();
    feed = feed_emulator;
    if (ring == nullptr) ring = std::make_unique_for_overwrite<char[]>(RingBytes);
    written = 0;
    taken = 0;
}

void StopModelQueue() {
    if (model_thread == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        model_stop = true;
    }
    work_came.notify_one();
    model_thread->join();
    delete model_thread;
    model_thread = nullptr;
}

char* ModelQueueSpace(size_t& room) {
    if (Queued() == RingBytes && model_thread == nullptr) FeedHere();
    if (Queued() == RingBytes) {
        std::unique_lock<std::mutex> hold(wake_lock);
        work_came.notify_one();
        ring_taken.wait(hold, [] { return Queued() < RingBytes; });
    }
    const uint64_t end = written.load();
    const size_t at = static_cast<size_t>(end % RingBytes);
    room = std::min<size_t>(RingBytes - static_cast<size_t>(end - taken.load()), RingBytes - at);
    return ring.get() + at;
}

// Bytes put into the ring are the emulator's: fed here once a piece has
// come, or the model's thread is woken then.
void QueueModelOutput(size_t count) {
    written.store(written.load() + count);
    if (model_thread == nullptr) {
        if (Queued() >= InlineBytes) FeedHere();
        return;
    }
    if (model_waiting && Queued() >= PieceBytes) {
        std::lock_guard<std::mutex> hold(wake_lock);
        work_came.notify_one();
    }
}

// The model as of everything the child wrote: has the emulator take all
// that was queued, and waits until it has. The model's thread, if any, is
// idle afterwards until more is queued, so the model may be read and
// changed here.
void CatchUpModelQueue() {
    if (Queued() == 0) return;
    if (model_thread == nullptr) {
        while (Queued() > 0) FeedPiece();
        return;
    }
    std::unique_lock<std::mutex> hold(wake_lock);
    catch_up_asked = true;
    work_came.notify_one();
    ring_taken.wait(hold, [] { return Queued() == 0; });
    catch_up_asked = false;
}

void MoveModelQueueToItsOwnThread() {
    if (model_thread == nullptr) StartModelThread();
}
