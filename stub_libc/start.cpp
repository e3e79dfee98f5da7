// The stub's program start and end: the entry point the kernel jumps to,
// the environment, static constructors, atexit handlers, exit and abort,
// and errno.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "system_call.h"

extern "C" {
char** __environ = nullptr;
extern char** environ __attribute__((alias("__environ")));
void* __dso_handle = &__dso_handle;
}

// The kernel starts the program with argc, the arguments and the
// environment on the stack and no return address. _start sets the
// environment, runs the static constructors (the program has no others
// than those of .init_array; none takes the arguments that ELF offers
// them), then calls main and exit, with the stack aligned to 16 bytes for
// the calls.
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov (%rsp), %r12d
    lea 8(%rsp), %r13
    lea 16(%rsp,%r12,8), %r14
    and $-16, %rsp
    mov %r14, __environ(%rip)
    mov $__init_array_start, %ebx
1:  cmp $__init_array_end, %ebx
    je 2f
    call *(%rbx)
    add $8, %ebx
    jmp 1b
2:  mov %r12d, %edi
    mov %r13, %rsi
    mov %r14, %rdx
    call main
    mov %eax, %edi
    call exit
    hlt
)");

namespace {
int error_number = 0;

struct ExitHandler {
    void (*function)(void*);
    void* argument;
};
// Room for every static object of the reader and its own handlers; the table
// is zero-filled data, which costs the stub file nothing.
constexpr int MaxExitHandlers = 128;
ExitHandler exit_handlers[MaxExitHandlers];
int exit_handler_count = 0;

void CallPlain(void* function) { reinterpret_cast<void (*)()>(function)(); }
}  // namespace

long stub_libc::Checked(long result) {
    if (result < 0 && result > -4096) {
        error_number = static_cast<int>(-result);
        return -1;
    }
    return result;
}

extern "C" {
int* __errno_location() noexcept { return &error_number; }

int __cxa_atexit(void (*function)(void*), void* argument, void*) noexcept {
    if (exit_handler_count == MaxExitHandlers) return -1;
    exit_handlers[exit_handler_count++] = {function, argument};
    return 0;
}

int atexit(void (*function)()) noexcept {
    return __cxa_atexit(CallPlain, reinterpret_cast<void*>(function), nullptr);
}

void _exit(int status) {
    for (;;) stub_libc::SystemCall(SYS_exit_group, status);
}
void _Exit(int status) noexcept { _exit(status); }

void exit(int status) noexcept {
    while (exit_handler_count > 0) {
        const ExitHandler handler = exit_handlers[--exit_handler_count];
        handler.function(handler.argument);
    }
    _exit(status);
}

void abort() noexcept {
    sigset_t abort_only;
    sigemptyset(&abort_only);
    sigaddset(&abort_only, SIGABRT);
    sigprocmask(SIG_UNBLOCK, &abort_only, nullptr);
    raise(SIGABRT);
    signal(SIGABRT, SIG_DFL);
    raise(SIGABRT);
    _exit(127);
}

// What the compiler's checks call: a failed assert (in a build without
// NDEBUG) and a smashed stack (in code built with a stack protector).
void __assert_fail(const char* assertion, const char* file, unsigned line, const char*) noexcept {
    char message[256];
    const int length = snprintf(message, sizeof message, "%s:%u: assertion failed: %s\n", file, line, assertion);
    if (length > 0) write(2, message, static_cast<size_t>(length) < sizeof message ? static_cast<size_t>(length) : sizeof message - 1);
    abort();
}
void __stack_chk_fail() { abort(); }

char* getenv(const char* name) noexcept {
    const size_t length = strlen(name);
    if (__environ == nullptr || length == 0) return nullptr;
    for (char** entry = __environ; *entry != nullptr; ++entry)
        if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
    return nullptr;
}
}
