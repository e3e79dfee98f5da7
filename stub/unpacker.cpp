// The reader stub's unpacker: the stub holds the reader program compressed
// (deflate), and this small static program, which the kernel starts, rebuilds
// the reader's memory image in place, puts the plain name and page-count
// fields into it, and jumps to the reader's entry with the initial stack.
// Nothing is written to disk and nothing else is executed. It is stored as
// it is, so it is written out in x86-64 instructions, as are the inflate
// (inflate.cpp) and the undoing of the call filter (unfilter_calls.cpp)
// that it calls.
#include <cstddef>

#include "stub_unpacking.h"

using stub_unpacking::UnpackParameters;
// The parameters live in the code segment, so that sealing can set them:
// 13 fields of 32 bits, which the instructions below read by these offsets.
static_assert(sizeof(UnpackParameters) == 13 * 4);
static_assert(offsetof(UnpackParameters, packed) == 0 && offsetof(UnpackParameters, packed_size) == 4 &&
              offsetof(UnpackParameters, region) == 8 && offsetof(UnpackParameters, region_size) == 12 &&
              offsetof(UnpackParameters, image_size) == 16 && offsetof(UnpackParameters, filter_start) == 20 &&
              offsetof(UnpackParameters, filter_size) == 24 && offsetof(UnpackParameters, code_pages) == 28 &&
              offsetof(UnpackParameters, code_pages_size) == 32 && offsetof(UnpackParameters, fields_from) == 36 &&
              offsetof(UnpackParameters, fields_to) == 40 && offsetof(UnpackParameters, fields_size) == 44 &&
              offsetof(UnpackParameters, entry) == 48);

// The kernel's initial stack (argc, arguments, environment, auxiliary
// vector) is handed on to the reader untouched (rbx keeps it; rbp points
// at the parameters); a failure
// says so on standard error and ends with status 127.
asm(R"(
    .pushsection .rodata
    .balign 4
    .globl kivo_unpack_parameters
kivo_unpack_parameters:
    .zero 13 * 4
kivo_unpack_failure:
    .ascii "KIVO: cannot unpack the reader\n"
    .set FAILURE_LENGTH, . - kivo_unpack_failure
    .popsection

    .set PACKED, 0
    .set PACKED_SIZE, 4
    .set REGION, 8
    .set REGION_SIZE, 12
    .set IMAGE_SIZE, 16
    .set FILTER_START, 20
    .set FILTER_SIZE, 24
    .set CODE_PAGES, 28
    .set CODE_PAGES_SIZE, 32
    .set FIELDS_FROM, 36
    .set FIELDS_TO, 40
    .set FIELDS_SIZE, 44
    .set ENTRY, 48
    .set FAILURE, 52

    .pushsection .text
    .globl _start
    .type _start, @function
_start:
    mov %rsp, %rbx
    lea kivo_unpack_parameters(%rip), %rbp
# The reader's region: new zeroed memory at its own addresses (mmap with
# PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE).
    mov REGION(%rbp), %edi
    mov REGION_SIZE(%rbp), %esi
    push $3
    pop %rdx
    mov $0x100022, %r10d
    push $-1
    pop %r8
    xor %r9d, %r9d
    push $9
    pop %rax
    syscall
    cmp %rax, %rdi
    jne 1f
# The image unpacked into it, whole, and its code's targets made relative
# again.
    mov PACKED(%rbp), %edi
    mov PACKED_SIZE(%rbp), %esi
    mov REGION(%rbp), %edx
    mov IMAGE_SIZE(%rbp), %ecx
    call kivo_inflate
    mov IMAGE_SIZE(%rbp), %ecx
    cmp %rcx, %rax
    jne 1f
    mov FILTER_START(%rbp), %edi
    mov FILTER_SIZE(%rbp), %esi
    mov %edi, %edx
    sub REGION(%rbp), %edx
    call kivo_unfilter_calls
# The plain fields into the reader's storage for them.
    mov FIELDS_FROM(%rbp), %esi
    mov FIELDS_TO(%rbp), %edi
    mov FIELDS_SIZE(%rbp), %ecx
    rep movsb
# Its code read-only and executable (mprotect with PROT_READ | PROT_EXEC),
# then the reader, with no function for it to register at exit (rdx 0).
    mov CODE_PAGES(%rbp), %edi
    mov CODE_PAGES_SIZE(%rbp), %esi
    push $5
    pop %rdx
    push $10
    pop %rax
    syscall
    test %rax, %rax
    jnz 1f
    mov %rbx, %rsp
    xor %edx, %edx
    mov ENTRY(%rbp), %eax
    jmp *%rax
# write, then exit_group.
1:  push $1
    pop %rax
    push $2
    pop %rdi
    lea FAILURE(%rbp), %rsi
    push $FAILURE_LENGTH
    pop %rdx
    syscall
2:  push $127
    pop %rdi
    mov $231, %eax
    syscall
    jmp 2b
    .popsection
)");
