// The queue between the relay and the screen model's emulator: a ring the
// relay reads the child's output into, with no lock or copy a read, which
// the emulator takes in large pieces behind the relay (the larger a piece,
// the more of a long run of text it can skip). No I/O.
#pragma once
#include <cstddef>

// An empty queue whose output `feed_emulator` gives the emulator.
void StartModelQueue(void (*feed_emulator)(const char* bytes, size_t size));
// Ends the model's thread, if one runs.
void StopModelQueue();
// Where output may be read into to be queued without a copy, and how many
// bytes fit there; the emulator takes what is queued first when the ring
// is full.
char* ModelQueueSpace(size_t& room);
// Queues `count` bytes put where ModelQueueSpace said.
void QueueModelOutput(size_t count);
// Has the emulator take everything queued, and waits until it has; the
// model may then be read and changed until more is queued.
void CatchUpModelQueue();
// The emulator takes what is queued on a thread of its own from now on.
void MoveModelQueueToItsOwnThread();
