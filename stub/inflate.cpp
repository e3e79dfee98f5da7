// Inflate of the sealing's deflate (stub_unpacking.h says what it reads),
// written out in x86-64 instructions: the unpacker is stored as it is, and
// these take about a quarter fewer bytes than the compiler made of the
// same steps (the unpacker 1375 bytes instead of 1643), unpacking as fast.
// It calls no other code and keeps its work on the stack; it keeps the
// registers the C convention asks it to keep (the sealing and the tests
// call it from C++).
//
//   uint64_t kivo_inflate(const uint8_t* packed, uint64_t packed_size, uint8_t* out, uint64_t size)
//
// Registers throughout: rsi the next packed byte, r9 the end of the packed
// bytes, rdx the bit buffer (its next bit lowest), ebp the bits in it, r10d
// the zero bytes read on past the end, rdi the next output byte, r8 the
// end of the output, r12 its start, r15 the work space.
#include "stub_unpacking.h"

static_assert(stub_unpacking::CodeBits == 10, "the look-ups below take 10 bits (0x3ff)");

// The work space, from r15: the header's counts, the code lengths' own code
// lengths, the counts and first codes of each length while a table is
// built, the code lengths, the three tables of 1024 entries (symbol << 4 |
// length).
asm(R"(
    .set LITERAL_COUNT, 0
    .set ALL_COUNT, 4
    .set LAST_BLOCK, 8
    .set CODE_LENGTHS, 0x0c
    .set LENGTH_COUNTS, 0x20
    .set FIRST_CODES, 0x60
    .set LENGTHS, 0xa0
    .set LITERAL_TABLE, 0x1e0
    .set DISTANCE_TABLE, 0x9e0
    .set LENGTH_TABLE, 0x11e0
    .set WORK_SPACE, 0x19e0

    .pushsection .rodata
kivo_inflate_order:
    .byte 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15
    .popsection

    .pushsection .text
# At least 25 bits in the buffer. Clobbers eax, ecx.
kivo_inflate_refill:
    cmp $24, %ebp
    ja 3f
    xor %eax, %eax
    cmp %r9, %rsi
    jae 1f
    movzbl (%rsi), %eax
    inc %rsi
    jmp 2f
1:  inc %r10d
2:  mov %ebp, %ecx
    shl %cl, %rax
    or %rax, %rdx
    add $8, %ebp
    jmp kivo_inflate_refill
3:  ret

# eax = the next ecx bits (1 to 17), taken. Clobbers ecx.
kivo_inflate_bits:
    push %rcx
    call kivo_inflate_refill
    pop %rcx
    mov %edx, %eax
    shr %cl, %rdx
    sub %ecx, %ebp
    neg %ecx
    shl %cl, %eax
    shr %cl, %eax
    ret

# eax = the next symbol of the table at rbx, its code taken. Clobbers ecx.
# (The test before the call spares most symbols the call.)
kivo_inflate_decode:
    cmp $24, %ebp
    ja 1f
    call kivo_inflate_refill
1:  mov %edx, %eax
    and $0x3ff, %eax
    movzwl (%rbx,%rax,2), %eax
    mov %eax, %ecx
    and $15, %ecx
    shr %cl, %rdx
    sub %ecx, %ebp
    shr $4, %eax
    ret

# eax = the length (ecx = 2) or distance (ecx = 1) of code eax (a length
# code less 257), by RFC 1951's rule: 2 << ecx codes without extra bits,
# their first value 2 * ecx - 1, then groups of 1 << ecx codes, each with
# one extra bit more. Clobbers ecx, r11.
kivo_inflate_value:
    mov %eax, %r11d
    shr %cl, %r11d
    cmp $2, %r11d
    jae 1f
    lea -1(%rax,%rcx,2), %eax
    ret
# The group's first value: (1 << ecx | the code's place in its group) <<
# the extra bits, and the first value.
1:  bts %ecx, %eax
    push %r11
    xor $31, %ecx
    shl %cl, %eax
    shr %cl, %eax
    xor $31, %ecx
    lea -1(%rcx,%rcx), %r11d
    pop %rcx
    dec %ecx
    shl %cl, %eax
    add %r11d, %eax
    push %rax
    call kivo_inflate_bits
    pop %rcx
    add %ecx, %eax
    ret

# The table at rbx of the code whose r13d lengths are at r14: zeroed, then
# each code's entry at its bits reversed (the stream sends a code's first
# bit first) and at every value of the bits after it. Clobbers eax, ecx, r11.
kivo_inflate_build:
    push %rdx
    push %rbp
    push %rdi
    mov %rbx, %rdi
    mov $512, %ecx
    xor %eax, %eax
    rep stosl
    lea LENGTH_COUNTS(%r15), %rdi
    mov $16, %cl
    rep stosl
    pop %rdi
1:  cmp %r13d, %ecx
    jae 2f
    movzbl (%r14,%rcx), %eax
    incl LENGTH_COUNTS(%r15,%rax,4)
    inc %ecx
    jmp 1b
2:  andl $0, LENGTH_COUNTS(%r15)
    xor %eax, %eax
    push $1
    pop %rcx
3:  add LENGTH_COUNTS-4(%r15,%rcx,4), %eax
    add %eax, %eax
    mov %eax, FIRST_CODES(%r15,%rcx,4)
    inc %ecx
    cmp $16, %ecx
    jb 3b
    xor %r11d, %r11d
4:  cmp %r13d, %r11d
    jae 8f
    movzbl (%r14,%r11), %ecx
    jrcxz 7f
    mov FIRST_CODES(%r15,%rcx,4), %eax
    incl FIRST_CODES(%r15,%rcx,4)
    xor %edx, %edx
    mov %ecx, %ebp
5:  shr %eax
    adc %edx, %edx
    dec %ebp
    jnz 5b
    mov %r11d, %eax
    shl $4, %eax
    or %ecx, %eax
    push $1
    pop %rbp
    shl %cl, %ebp
6:  cmp $1024, %edx
    jae 7f
    mov %ax, (%rbx,%rdx,2)
    add %ebp, %edx
    jmp 6b
7:  inc %r11d
    jmp 4b
8:  pop %rbp
    pop %rdx
    ret

    .globl kivo_inflate
    .type kivo_inflate, @function
kivo_inflate:
    push %rbx
    push %rbp
    push %r12
    push %r13
    push %r14
    push %r15
    sub $WORK_SPACE, %rsp
    mov %rsp, %r15
    lea (%rdi,%rsi), %r9
    mov %rdi, %rsi
    mov %rdx, %rdi
    mov %rdx, %r12
    lea (%rdx,%rcx), %r8
    xor %edx, %edx
    xor %ebp, %ebp
    xor %r10d, %r10d
# A block: its header (the last block's mark, the kind, the counts of
# literal and length codes, of distance codes, of code length codes).
.Lblock:
    push $17
    pop %rcx
    call kivo_inflate_bits
    mov %eax, LAST_BLOCK(%r15)
    mov %eax, %ecx
    shr %ecx
    and $3, %ecx
    cmp $2, %ecx
    jne .Ldone
    mov %eax, %ecx
    shr $3, %ecx
    and $31, %ecx
    add $257, %ecx
    mov %ecx, LITERAL_COUNT(%r15)
    mov %eax, %ebx
    shr $8, %ebx
    and $31, %ebx
    lea 1(%rbx,%rcx), %ecx
    mov %ecx, ALL_COUNT(%r15)
    shr $13, %eax
    lea 4(%rax), %r13d
# The code lengths' own code lengths, 3 bits each in their order.
    lea CODE_LENGTHS(%r15), %r14
    xor %eax, %eax
    mov %rax, (%r14)
    mov %rax, 8(%r14)
    mov %eax, 16(%r14)
    xor %ebx, %ebx
1:  cmp %r13d, %ebx
    jae 2f
    push $3
    pop %rcx
    call kivo_inflate_bits
    lea kivo_inflate_order(%rip), %rcx
    movzbl (%rcx,%rbx), %ecx
    mov %al, (%r14,%rcx)
    inc %ebx
    jmp 1b
2:  lea LENGTH_TABLE(%r15), %rbx
    push $19
    pop %r13
    call kivo_inflate_build
# The code lengths of the literals and lengths, then of the distances: 0
# to 15 as they are, 16 the last length 3 to 6 times, 17 and 18 3 to 10
# and 11 to 138 zeros.
    lea LENGTHS(%r15), %r14
    xor %r13d, %r13d
3:  cmp ALL_COUNT(%r15), %r13d
    jae 6f
    call kivo_inflate_decode
    cmp $16, %eax
    jae 4f
    mov %al, (%r14,%r13)
    inc %r13d
    jmp 3b
4:  xor %r11d, %r11d
    cmp $16, %eax
    jne 5f
    test %r13d, %r13d
    jz 5f
    mov -1(%r14,%r13), %r11b
5:  lea -14(%rax), %ecx
    push $3
    cmp $18, %eax
    jne 51f
    mov $7, %cl
    movb $11, (%rsp)
51: call kivo_inflate_bits
    pop %rcx
    add %eax, %ecx
52: cmp $320, %r13d
    jae 3b
    mov %r11b, (%r14,%r13)
    inc %r13d
    loop 52b
    jmp 3b
6:  lea LITERAL_TABLE(%r15), %rbx
    mov LITERAL_COUNT(%r15), %r13d
    call kivo_inflate_build
    add %r13, %r14
    neg %r13d
    add ALL_COUNT(%r15), %r13d
    lea DISTANCE_TABLE(%r15), %rbx
    call kivo_inflate_build
# The block's literals and matches, until its end or a full output.
.Lsymbol:
    cmp %r8, %rdi
    jae .Lblock_end
    lea LITERAL_TABLE(%r15), %rbx
    call kivo_inflate_decode
    cmp $256, %eax
    jb .Lliteral
    je .Lblock_end
    sub $257, %eax
    cmp $28, %eax
    jae .Ldone
    push $2
    pop %rcx
    call kivo_inflate_value
    mov %eax, %r14d
    lea DISTANCE_TABLE(%r15), %rbx
    call kivo_inflate_decode
    cmp $30, %eax
    jae .Ldone
    push $1
    pop %rcx
    call kivo_inflate_value
    mov %r14d, %ecx
    mov %rdi, %r13
    sub %r12, %r13
    cmp %r13, %rax
    ja .Ldone
    mov %rdi, %r13
    sub %rax, %r13
7:  cmp %r8, %rdi
    jae .Lsymbol
    mov (%r13), %al
    inc %r13
    stosb
    loop 7b
    jmp .Lsymbol
.Lliteral:
    stosb
    jmp .Lsymbol
.Lblock_end:
    testb $1, LAST_BLOCK(%r15)
    jnz 8f
    cmp %r8, %rdi
    jb .Lblock
# Bits needed past the end: the stream was cut short.
8:  shl $3, %r10d
    cmp %ebp, %r10d
    jbe .Ldone
    mov %r12, %rdi
.Ldone:
    mov %rdi, %rax
    sub %r12, %rax
    add $WORK_SPACE, %rsp
    pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rbp
    pop %rbx
    ret
    .size kivo_inflate, . - kivo_inflate
    .popsection
)");
