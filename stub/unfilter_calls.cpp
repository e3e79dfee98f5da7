// The undoing of the sealing's call filter (stub_unpacking.h says what the
// filter does), written out in x86-64 instructions as inflate is, for the
// unpacker that is stored as it is; the tests check it against the
// filter, and the sealing checks that it gives the reader's code back.
//
//   void kivo_unfilter_calls(uint8_t* code, uint64_t size, uint64_t offset)
//
// rdi walks the code (the opcode looked at, then the byte before the
// operand), r8 is where the last opcode that has room for an operand after
// it may lie, rdx the offset less the code's address, so that a target's
// offset is rdx + rdi + 5.
asm(R"(
    .pushsection .text
    .globl kivo_unfilter_calls
    .type kivo_unfilter_calls, @function
kivo_unfilter_calls:
    lea -5(%rdi,%rsi), %r8
    sub %rdi, %rdx
1:  cmp %r8, %rdi
    jae 9f
    mov (%rdi), %al
    cmp $0x0f, %al
    jne 2f
    mov 1(%rdi), %cl
    and $0xf0, %cl
    cmp $0x80, %cl
    jne 8f
    inc %rdi
    jmp 3f
2:  and $0xfe, %al
    cmp $0xe8, %al
    jne 8f
# The operand: converted when its first byte is 00 or FF, reversed when
# only its last is.
3:  mov 1(%rdi), %eax
    mov 1(%rdi), %cl
    inc %ecx
    cmp $1, %cl
    ja 4f
    bswap %eax
    lea 5(%rdi,%rdx), %ecx
    sub %ecx, %eax
    shl $7, %eax
    sar $7, %eax
    jmp 5f
4:  mov 4(%rdi), %cl
    inc %ecx
    cmp $1, %cl
    ja 5f
    bswap %eax
5:  mov %eax, 1(%rdi)
    add $4, %rdi
8:  inc %rdi
    jmp 1b
9:  ret
    .size kivo_unfilter_calls, . - kivo_unfilter_calls
    .popsection
)");
