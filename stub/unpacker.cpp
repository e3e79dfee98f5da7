// The reader stub's unpacker: the stub holds the reader program compressed
// (deflate), and this small static program, which the kernel starts, rebuilds
// the reader's memory image in place, puts the plain name and page-count
// fields into it, and jumps to the reader's entry with the initial stack.
// Nothing is written to disk and nothing else is executed.
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

#include "stub_unpacking.h"
#include "system_call.h"

using stub_unpacking::UnpackParameters;
extern "C" const UnpackParameters kivo_unpack_parameters;
// The structure lives in the code segment, its values unknown to the
// compiler, so that sealing can set them: 13 fields of 32 bits.
static_assert(sizeof(UnpackParameters) == 13 * 4);
asm(R"(
    .section .rodata
    .balign 4
    .globl kivo_unpack_parameters
kivo_unpack_parameters:
    .zero 13 * 4
)");

namespace {
using stub_libc::SystemCall;

[[noreturn, gnu::noinline]] void Fail() {  // one copy for the three failures
    // alignas(1): the compiler would align an array of its size to 32
    // bytes, which pads the unpacker.
    alignas(1) static const char message[] = "KIVO: cannot unpack the reader\n";
    SystemCall(SYS_write, 2, reinterpret_cast<long>(message), sizeof message - 1);
    for (;;) SystemCall(SYS_exit_group, 127);
}
}  // namespace

// The memory at an address of the parameters.
template <typename T>
T* At(uint32_t address) {
    return reinterpret_cast<T*>(uintptr_t{address});
}

// Returns the reader's entry point.
extern "C" uint64_t kivo_unpack() {
    const UnpackParameters& p = kivo_unpack_parameters;
    const long at = SystemCall(SYS_mmap, p.region, p.region_size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (at != static_cast<long>(p.region)) Fail();
    if (stub_unpacking::Inflate(At<const uint8_t>(p.packed), p.packed_size, At<uint8_t>(p.region), p.image_size) !=
        p.image_size)
        Fail();
    stub_unpacking::UnfilterCalls(At<uint8_t>(p.filter_start), p.filter_size, p.filter_start - p.region);
    // The plain fields into the reader's storage for them (rep movsb: the
    // shortest copy).
    const uint8_t* from = At<const uint8_t>(p.fields_from);
    uint8_t* to = At<uint8_t>(p.fields_to);
    uint64_t count = p.fields_size;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    if (SystemCall(SYS_mprotect, p.code_pages, p.code_pages_size, PROT_READ | PROT_EXEC) != 0) Fail();
    return p.entry;
}

// The kernel's initial stack (argc, arguments, environment, auxiliary
// vector) is handed on to the reader untouched.
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    mov %rsp, %rbx
    and $-16, %rsp
    call kivo_unpack
    mov %rbx, %rsp
    xor %edx, %edx
    jmp *%rax
)");
