// Signal handling for the stub's small C library. The kernel's record of a
// handler differs from the C library's, and a handler returns through a
// restorer that makes the rt_sigreturn call.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "system_call.h"

using stub_libc::Call;

namespace {
constexpr unsigned long RestorerFlag = 0x04000000;  // SA_RESTORER
constexpr int KernelSignals = 64;

// A handler as rt_sigaction takes it.
struct KernelAction {
    void* handler;
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

bool ValidSignal(int number) { return number >= 1 && number <= KernelSignals; }
}  // namespace

extern "C" void kivo_signal_return();
asm(R"(
    .text
    .type kivo_signal_return, @function
kivo_signal_return:
    mov $15, %eax
    syscall
)");

extern "C" {
int sigemptyset(sigset_t* set) noexcept {
    memset(set, 0, sizeof *set);
    return 0;
}
int sigfillset(sigset_t* set) noexcept {
    memset(set, 0xff, sizeof *set);
    return 0;
}
int sigaddset(sigset_t* set, int number) noexcept {
    if (!ValidSignal(number)) return errno = EINVAL, -1;
    set->__val[0] |= 1ul << (number - 1);
    return 0;
}
int sigdelset(sigset_t* set, int number) noexcept {
    if (!ValidSignal(number)) return errno = EINVAL, -1;
    set->__val[0] &= ~(1ul << (number - 1));
    return 0;
}
int sigismember(const sigset_t* set, int number) noexcept {
    if (!ValidSignal(number)) return errno = EINVAL, -1;
    return (set->__val[0] >> (number - 1)) & 1;
}

int sigprocmask(int how, const sigset_t* set, sigset_t* old) noexcept {
    if (old != nullptr) sigemptyset(old);
    return static_cast<int>(Call(SYS_rt_sigprocmask, how, set, old, KernelSignals / 8));
}

int sigaction(int number, const struct sigaction* action, struct sigaction* old) noexcept {
    KernelAction kernel{}, kernel_old{};
    if (action != nullptr) {
        kernel.handler = reinterpret_cast<void*>(action->sa_handler);
        kernel.flags = static_cast<unsigned long>(action->sa_flags) | RestorerFlag;
        kernel.restorer = kivo_signal_return;
        kernel.mask = action->sa_mask.__val[0];
    }
    if (Call(SYS_rt_sigaction, number, action ? &kernel : nullptr, old ? &kernel_old : nullptr,
             KernelSignals / 8) == -1)
        return -1;
    if (old != nullptr) {
        memset(old, 0, sizeof *old);
        old->sa_handler = reinterpret_cast<__sighandler_t>(kernel_old.handler);
        old->sa_flags = static_cast<int>(kernel_old.flags & ~RestorerFlag);
        old->sa_mask.__val[0] = kernel_old.mask;
    }
    return 0;
}

__sighandler_t signal(int number, __sighandler_t handler) noexcept {
    struct sigaction action {}, old {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    return sigaction(number, &action, &old) == -1 ? SIG_ERR : old.sa_handler;
}

// The real-time signals as the system's C library numbers them (it keeps
// the first two for its threads), so that the stub handles the same ones.
int __libc_current_sigrtmin() noexcept { return 34; }
int __libc_current_sigrtmax() noexcept { return KernelSignals; }

int kill(pid_t process, int number) noexcept { return static_cast<int>(Call(SYS_kill, process, number)); }
int raise(int number) noexcept {
    return static_cast<int>(Call(SYS_tgkill, Call(SYS_getpid), Call(SYS_gettid), number));
}
int pause() { return static_cast<int>(Call(SYS_pause)); }
}
