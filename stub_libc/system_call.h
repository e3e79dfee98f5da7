// The Linux system call, as the reader stub's small C library makes it: the
// raw instruction, and the C convention of -1 with errno for a failure.
#pragma once
#include <sys/syscall.h>

namespace stub_libc {

inline long SystemCall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                       long f = 0) {
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    register long r9 asm("r9") = f;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                 : "rcx", "r11", "memory");
    return result;
}

// The kernel answers -4095 to -1 for a failure: errno gets the reason.
long Checked(long result);

template <typename... Arguments>
long Call(long number, Arguments... arguments) {
    return Checked(SystemCall(number, (long)arguments...));
}

}  // namespace stub_libc
