// The reader stub's unpacker: the stub holds the reader program compressed
// (LZMA), and this small static program, which the kernel starts, rebuilds
// the reader's memory image in place, puts the plain name and page-count
// fields into it, and jumps to the reader's entry with the initial stack.
// Nothing is written to disk and nothing else is executed.
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

#include "system_call.h"

namespace {
// Filled in by the sealing step (seal_stub), which finds the structure by
// its magic number. Addresses are those of the running stub.
struct UnpackParameters {
    uint64_t magic;
    uint64_t packed;        // the compressed image
    uint64_t packed_size;
    uint64_t region;        // where the reader's segments lie, page-aligned
    uint64_t region_size;   // up to the end of its zero-filled data
    uint64_t image_size;    // bytes the compressed image unpacks to, from region
    uint64_t filter_start;  // the reader's code, whose call targets were made absolute
    uint64_t filter_size;
    uint64_t code_pages;    // made read-only and executable after unpacking
    uint64_t code_pages_size;
    uint64_t fields_from;   // the plain fields of the stub file
    uint64_t fields_to;     // the reader's field storage
    uint64_t fields_size;
    uint64_t entry;
    uint64_t literal_context_bits, literal_position_bits, position_bits;
};
}  // namespace

extern "C" const UnpackParameters kivo_unpack_parameters;
// The structure lives in the code segment, its values unknown to the
// compiler, so that sealing can set them.
asm(R"(
    .section .rodata
    .balign 8
    .globl kivo_unpack_parameters
kivo_unpack_parameters:
    .quad 0x4b49564f554e504b
    .zero 16 * 8
)");

namespace {
using stub_libc::SystemCall;

// The LZMA range decoder and the probability models, as in the LZMA
// specification, decoding into the flat output buffer that is its own
// dictionary.
struct RangeDecoder {
    const uint8_t* in;
    const uint8_t* end;
    uint32_t range;
    uint32_t code;

    uint8_t Byte() { return in < end ? *in++ : 0; }
    void Normalize() {
        if (range < (1u << 24)) {
            range <<= 8;
            code = (code << 8) | Byte();
        }
    }
    unsigned Bit(uint16_t* probability) {
        const uint32_t bound = (range >> 11) * *probability;
        unsigned bit;
        if (code < bound) {
            *probability = static_cast<uint16_t>(*probability + ((2048 - *probability) >> 5));
            range = bound;
            bit = 0;
        } else {
            *probability = static_cast<uint16_t>(*probability - (*probability >> 5));
            code -= bound;
            range -= bound;
            bit = 1;
        }
        Normalize();
        return bit;
    }
    unsigned Direct(unsigned count) {
        unsigned result = 0;
        while (count-- > 0) {
            range >>= 1;
            const unsigned bit = code >= range;
            if (bit) code -= range;
            result = (result << 1) | bit;
            Normalize();
        }
        return result;
    }
    unsigned Tree(uint16_t* probabilities, unsigned bits) {
        unsigned m = 1;
        for (unsigned i = 0; i < bits; ++i) m = (m << 1) | Bit(probabilities + m);
        return m - (1u << bits);
    }
    unsigned Reverse(uint16_t* probabilities, unsigned bits) {
        unsigned m = 1, symbol = 0;
        for (unsigned i = 0; i < bits; ++i) {
            const unsigned bit = Bit(probabilities + m);
            m = (m << 1) | bit;
            symbol |= bit << i;
        }
        return symbol;
    }
    // A match length less 2: choice, choice 2, low and middle trees per
    // position state, one high tree.
    unsigned Length(uint16_t* probabilities, unsigned position_state) {
        if (!Bit(probabilities)) return Tree(probabilities + 2 + position_state * 8, 3);
        if (!Bit(probabilities + 1)) return 8 + Tree(probabilities + 130 + position_state * 8, 3);
        return 16 + Tree(probabilities + 258, 8);
    }
};

// The probability models, in one array.
constexpr int IsMatch = 0;
constexpr int IsRep = IsMatch + 192;
constexpr int IsRepG0 = IsRep + 12;
constexpr int IsRepG1 = IsRepG0 + 12;
constexpr int IsRepG2 = IsRepG1 + 12;
constexpr int IsRep0Long = IsRepG2 + 12;
constexpr int PositionSlot = IsRep0Long + 192;
constexpr int PositionModels = PositionSlot + 256;
constexpr int Align = PositionModels + 115;
constexpr int MatchLength = Align + 16;
constexpr int RepLength = MatchLength + 514;
constexpr int Literal = RepLength + 514;
constexpr int MaxModels = Literal + (0x300 << 4);

void Decode(const UnpackParameters& p, uint8_t* out) {
    uint16_t models[MaxModels];
    for (uint16_t& model : models) model = 1024;
    RangeDecoder rc{reinterpret_cast<const uint8_t*>(p.packed),
                    reinterpret_cast<const uint8_t*>(p.packed + p.packed_size), 0xFFFFFFFF, 0};
    for (int i = 0; i < 5; ++i) rc.code = (rc.code << 8) | rc.Byte();

    const unsigned lc = static_cast<unsigned>(p.literal_context_bits);
    const uint64_t lp_mask = (1u << p.literal_position_bits) - 1;
    const uint64_t pb_mask = (1u << p.position_bits) - 1;
    const uint64_t size = p.image_size;
    uint64_t pos = 0;
    unsigned state = 0;
    uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    while (pos < size) {
        const unsigned position_state = static_cast<unsigned>(pos & pb_mask);
        if (!rc.Bit(&models[IsMatch + (state << 4) + position_state])) {
            const unsigned previous = pos > 0 ? out[pos - 1] : 0;
            uint16_t* literal =
                &models[Literal + 0x300 * (((pos & lp_mask) << lc) + (previous >> (8 - lc)))];
            unsigned symbol = 1;
            if (state >= 7) {
                unsigned match_byte = out[pos - rep0 - 1];
                do {
                    const unsigned match_bit = (match_byte >> 7) & 1;
                    match_byte <<= 1;
                    const unsigned bit = rc.Bit(&literal[((1 + match_bit) << 8) + symbol]);
                    symbol = (symbol << 1) | bit;
                    if (match_bit != bit) break;
                } while (symbol < 0x100);
            }
            while (symbol < 0x100) symbol = (symbol << 1) | rc.Bit(&literal[symbol]);
            out[pos++] = static_cast<uint8_t>(symbol);
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        unsigned length;
        if (rc.Bit(&models[IsRep + state])) {
            if (!rc.Bit(&models[IsRepG0 + state])) {
                if (!rc.Bit(&models[IsRep0Long + (state << 4) + position_state])) {
                    state = state < 7 ? 9 : 11;
                    out[pos] = out[pos - rep0 - 1];
                    ++pos;
                    continue;
                }
            } else {
                uint32_t distance;
                if (!rc.Bit(&models[IsRepG1 + state])) {
                    distance = rep1;
                } else {
                    if (!rc.Bit(&models[IsRepG2 + state])) {
                        distance = rep2;
                    } else {
                        distance = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = distance;
            }
            length = rc.Length(&models[RepLength], position_state);
            state = state < 7 ? 8 : 11;
        } else {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            length = rc.Length(&models[MatchLength], position_state);
            state = state < 7 ? 7 : 10;
            const unsigned length_state = length < 3 ? length : 3;
            const unsigned slot = rc.Tree(&models[PositionSlot + (length_state << 6)], 6);
            if (slot < 4) {
                rep0 = slot;
            } else {
                const unsigned direct = (slot >> 1) - 1;
                uint32_t distance = (2 | (slot & 1)) << direct;
                if (slot < 14)
                    distance += rc.Reverse(&models[PositionModels + distance - slot], direct);
                else
                    distance += (rc.Direct(direct - 4) << 4) + rc.Reverse(&models[Align], 4);
                rep0 = distance;
            }
            if (rep0 == 0xFFFFFFFF) break;  // the end marker
        }
        for (length += 2; length > 0 && pos < size; --length, ++pos) out[pos] = out[pos - rep0 - 1];
    }
}

// Undoes the sealing's filter of the code: the 32-bit operands of calls and
// jumps (E8, E9) whose top byte is 00 or FF were turned from relative into
// absolute offsets within 25 bits, which makes repeated calls to one
// function repeat their bytes.
void UnfilterCalls(uint8_t* code, uint64_t size, uint64_t offset) {
    for (uint64_t i = 0; i + 5 <= size;) {
        uint32_t operand;
        __builtin_memcpy(&operand, code + i + 1, 4);
        if ((code[i] & 0xFE) == 0xE8 && ((operand + 0x01000000u) >> 25) == 0) {
            operand -= static_cast<uint32_t>(offset + i + 5);
            operand = static_cast<uint32_t>(static_cast<int32_t>(operand << 7) >> 7);
            __builtin_memcpy(code + i + 1, &operand, 4);
            i += 5;
        } else {
            ++i;
        }
    }
}

[[noreturn]] void Fail() {
    static const char message[] = "KIVO: cannot unpack the reader\n";
    SystemCall(SYS_write, 2, reinterpret_cast<long>(message), sizeof message - 1);
    for (;;) SystemCall(SYS_exit_group, 127);
}
}  // namespace

// Returns the reader's entry point.
extern "C" uint64_t kivo_unpack() {
    const UnpackParameters& p = kivo_unpack_parameters;
    const long at = SystemCall(SYS_mmap, static_cast<long>(p.region), static_cast<long>(p.region_size),
                               PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (at != static_cast<long>(p.region)) Fail();
    uint8_t* image = reinterpret_cast<uint8_t*>(p.region);
    Decode(p, image);
    UnfilterCalls(reinterpret_cast<uint8_t*>(p.filter_start), p.filter_size, p.filter_start - p.region);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(p.fields_from);
    uint8_t* to = reinterpret_cast<uint8_t*>(p.fields_to);
    for (uint64_t i = 0; i < p.fields_size; ++i) to[i] = from[i];
    if (SystemCall(SYS_mprotect, static_cast<long>(p.code_pages), static_cast<long>(p.code_pages_size),
                   PROT_READ | PROT_EXEC) != 0)
        Fail();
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
