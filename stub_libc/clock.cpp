// Clocks and sleeping for the stub's small C library.
#include <sched.h>
#include <sys/time.h>
#include <ctime>
#include <unistd.h>

#include "system_call.h"

using stub_libc::Call;

extern "C" {
int clock_gettime(clockid_t clock, struct timespec* now) noexcept {
    return static_cast<int>(Call(SYS_clock_gettime, clock, now));
}
int nanosleep(const struct timespec* wait, struct timespec* left) {
    return static_cast<int>(Call(SYS_nanosleep, wait, left));
}
int usleep(useconds_t microseconds) {
    // The kernel takes only nanoseconds below one second, so the time is split: 2500000
    // microseconds become 2 seconds and 500000000 nanoseconds.
    const struct timespec wait = {static_cast<time_t>(microseconds / 1000000),
                                  static_cast<long>(microseconds % 1000000) * 1000};
    // No place is given for the time left, so a caller woken early by a signal cannot learn how
    // much remained.
    return nanosleep(&wait, nullptr);
}
int gettimeofday(struct timeval* now, void*) noexcept {
    struct timespec clock_now;
    if (clock_gettime(CLOCK_REALTIME, &clock_now) != 0) return -1;
    now->tv_sec = clock_now.tv_sec;
    // The division rounds down, so 1999 nanoseconds become 1 microsecond and the field stays below
    // 1000000.
    now->tv_usec = clock_now.tv_nsec / 1000;
    return 0;
}
int sched_yield() noexcept { return static_cast<int>(Call(SYS_sched_yield)); }
time_t time(time_t* now) noexcept {
    struct timespec clock_now;
    clock_gettime(CLOCK_REALTIME, &clock_now);
    // Callers may pass null and use the returned value alone.
    if (now != nullptr) *now = clock_now.tv_sec;
    return clock_now.tv_sec;
}
}
