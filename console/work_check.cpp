// The questions of long work, handed to the backend at most every
// WorkCheckMs so that asking costs the work nothing.
#include "work_check.h"

#include <cstdint>

#include "backend.h"

namespace {
bool started = false;     // StartWork() was called: before it, nothing is asked
bool stopped = false;
int64_t started_at = 0;  // when the work began
int64_t asked_at = 0;    // when the backend was last asked
}  // namespace

void StartWork() {
    started = true;
    stopped = false;
    started_at = Backend().NowMs();
    asked_at = started_at + LongWorkMs - WorkCheckMs;
}

bool WorkGoesOn() {
    if (!started || stopped) return !stopped;
    const int64_t now = Backend().NowMs();
    if (now - asked_at < WorkCheckMs) return true;
    asked_at = now;
    stopped = !Backend().GoOnWorking();
    return !stopped;
}

bool WorkStopped() { return stopped; }
