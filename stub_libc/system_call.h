// The Linux system call, as the reader stub's small C library makes it: the
// raw instruction, and the C convention of -1 with errno for a failure.
#pragma once
#include <sys/syscall.h>

namespace stub_libc {

// One form for each count of arguments, so that a call sets only the
// registers it passes (each unused one would cost the stub an instruction).
inline long SystemCall(long number) {
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number) : "rcx", "r11", "memory");
    return result;
}
inline long SystemCall(long number, long a) {
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a) : "rcx", "r11", "memory");
    return result;
}
inline long SystemCall(long number, long a, long b) {
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b) : "rcx", "r11", "memory");
    return result;
}
inline long SystemCall(long number, long a, long b, long c) {
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}
inline long SystemCall(long number, long a, long b, long c, long d) {
    register long r10 asm("r10") = d;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}
inline long SystemCall(long number, long a, long b, long c, long d, long e, long f = 0) {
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
