// Inflate (raw deflate) and the undoing of the call filter, as the reader
// stub's unpacker runs them: freestanding code, no library calls, so that
// the unpacker links on nothing and the tests can check it (inflate itself
// in inflate.cpp). Also the
// parameters the sealing step writes into the unpacker.
#pragma once
#include <cstdint>

namespace stub_unpacking {

// Inflate (raw deflate, RFC 1951) into the flat output buffer, which is
// its own window, of the deflate the sealing makes (dynamic_deflate):
// dynamic-code blocks only, every code at most CodeBits long, so that each
// code is found in one table look-up. Stored and fixed-code blocks are
// taken for damaged data.
constexpr unsigned CodeBits = 10;

// Unpacks size bytes into out; returns how many the stream held: fewer
// when it ends early, 0 when it needed bits past its end (cut short).
// Written out in instructions (inflate.cpp).
extern "C" uint64_t kivo_inflate(const uint8_t* packed, uint64_t packed_size, uint8_t* out, uint64_t size);
inline uint64_t Inflate(const uint8_t* packed, uint64_t packed_size, uint8_t* out, uint64_t size) {
    return kivo_inflate(packed, packed_size, out, size);
}

// The sealing's filter of the code and its undoing. The 32-bit operand of
// a call, a jump or a conditional jump (E8, E9, 0F 80 to 0F 8F) whose top
// byte is 00 or FF (a target within 16 MiB) becomes an absolute offset
// within 25 bits, its top byte (still 00 or FF) stored first: repeated
// calls to one function then repeat their bytes, and the bytes that vary
// least follow the opcode. That first byte marks the operand converted, so
// an operand left as it is whose first byte is 00 or FF (and whose top
// byte is not) has its bytes reversed instead, and reads back by its last
// byte; any other is left alone. Every operand is passed over whole, so
// that the filter and its undoing look at the same opcodes.
inline bool IsEdgeByte(uint8_t byte) { return byte == 0 || byte == 0xFF; }

inline void FilterCalls(uint8_t* code, uint64_t size, uint64_t offset) {
    for (uint64_t i = 0; i + 6 <= size; ++i) {
        uint64_t at = i;  // the operand follows
        if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x80) ++at;
        else if ((code[i] & 0xFE) != 0xE8) continue;
        uint8_t* operand_bytes = code + at + 1;
        uint32_t operand;
        __builtin_memcpy(&operand, operand_bytes, 4);
        if (IsEdgeByte(operand_bytes[3])) {
            operand += static_cast<uint32_t>(offset + at + 5);
            operand = __builtin_bswap32(static_cast<uint32_t>(static_cast<int32_t>(operand << 7) >> 7));
        } else if (IsEdgeByte(operand_bytes[0])) {
            operand = __builtin_bswap32(operand);
        }
        __builtin_memcpy(operand_bytes, &operand, 4);
        i = at + 4;
    }
}

// Its undoing, written out in instructions (unfilter_calls.cpp).
extern "C" void kivo_unfilter_calls(uint8_t* code, uint64_t size, uint64_t offset);
inline void UnfilterCalls(uint8_t* code, uint64_t size, uint64_t offset) { kivo_unfilter_calls(code, size, offset); }

// Filled in by the sealing step (seal_stub), which finds the structure in
// the unpacker by its symbol (kivo_unpack_parameters). Addresses are those
// of the running stub;
// both programs lie in the low 4 GiB (they are linked at fixed addresses
// there), so each value takes 32 bits, which keeps the unpacker short.
struct UnpackParameters {
    uint32_t packed;        // the compressed image
    uint32_t packed_size;
    uint32_t region;        // where the reader's segments lie, page-aligned
    uint32_t region_size;   // up to the end of its zero-filled data
    uint32_t image_size;    // bytes the compressed image unpacks to, from region
    uint32_t filter_start;  // the reader's code, whose call targets were made absolute
    uint32_t filter_size;
    uint32_t code_pages;    // made read-only and executable after unpacking
    uint32_t code_pages_size;
    uint32_t fields_from;   // the plain fields of the stub file
    uint32_t fields_to;     // the reader's field storage
    uint32_t fields_size;
    uint32_t entry;
};

}  // namespace stub_unpacking
