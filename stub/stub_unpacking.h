// Inflate (raw deflate) and the undoing of the call filter, as the reader
// stub's unpacker runs them: freestanding code, no library calls, so that
// the unpacker links on nothing and the tests can check it. Also the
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

struct Huffman {
    uint16_t table[1u << CodeBits];  // symbol << 4 | length, by the next CodeBits bits
};

struct Inflater {
    const uint8_t* in;
    const uint8_t* end;
    uint32_t bit_buffer;
    unsigned bit_count;
    unsigned past_end;  // zero bytes read on after the end of the stream

    // At least 25 bits in the buffer.
    void Refill() {
        while (bit_count <= 24) {
            if (in < end) bit_buffer |= static_cast<uint32_t>(*in++) << bit_count;
            else ++past_end;
            bit_count += 8;
        }
    }
    void Drop(unsigned count) {
        bit_buffer >>= count;
        bit_count -= count;
    }
    unsigned Bits(unsigned count) {
        Refill();
        const unsigned value = bit_buffer & ((1u << count) - 1);
        Drop(count);
        return value;
    }
    unsigned Decode(const Huffman& code) {
        Refill();
        const unsigned entry = code.table[bit_buffer & ((1u << CodeBits) - 1)];
        Drop(entry & 15);
        return entry >> 4;
    }
    // The length (group 4, first 3) or distance (group 2, first 1) that a
    // length code less 257 or a distance code gives with its extra bits,
    // by RFC 1951's rule: the first two groups of codes have no extra
    // bits, each group after one more. (The length code 285, 258 with no
    // extra bits, is the exception to it; the sealing never makes it.)
    unsigned Value(unsigned code, unsigned group, unsigned first) {
        if (code < 2 * group) return code + first;
        const unsigned extra = code / group - 1;
        return ((group + code % group) << extra) + first + Bits(extra);
    }
};

// The table of a code from its lengths. A complete code, as the sealing
// makes, sets every entry; what a damaged one leaves unset decodes as
// symbol 0 of no bits.
inline void Build(Huffman& code, const uint8_t* lengths, unsigned count) {
    unsigned next_code[16], counts[16] = {};
    for (uint16_t& entry : code.table) entry = 0;
    for (unsigned i = 0; i < count; ++i) ++counts[lengths[i]];
    counts[0] = 0;
    unsigned bits = 0;
    for (unsigned length = 1; length < 16; ++length) next_code[length] = bits = (bits + counts[length - 1]) << 1;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned length = lengths[i];
        if (length == 0) continue;
        const unsigned value = next_code[length]++;
        // The stream holds a code's bits first bit first: the table is
        // indexed by the code reversed, for every value of the bits after it.
        unsigned reversed = 0;
        for (unsigned k = 0; k < length; ++k) reversed = (reversed << 1) | ((value >> k) & 1);
        for (unsigned j = reversed; j < (1u << CodeBits); j += 1u << length)
            code.table[j] = static_cast<uint16_t>(i << 4 | length);
    }
}

// Unpacks size bytes into out; returns how many the stream held: fewer
// when it ends early, 0 when it needed bits past its end (cut short).
inline uint64_t Inflate(const uint8_t* packed, uint64_t packed_size, uint8_t* out, uint64_t size) {
    Inflater z{packed, packed + packed_size, 0, 0, 0};
    uint64_t pos = 0;
    Huffman literals, distances;
    uint8_t lengths[320];
    unsigned last;
    do {
        // The block's header in one read: the last block's mark, the block
        // kind, the counts of literal and length codes, of distance codes
        // and of code length codes.
        const unsigned header = z.Bits(17);
        last = header & 1;
        if ((header >> 1 & 3) != 2) return pos;  // no dynamic codes: not the sealing's
        const unsigned literal_count = (header >> 3 & 31) + 257;
        const unsigned distance_count = (header >> 8 & 31) + 1;
        const unsigned length_codes = (header >> 13) + 4;
        // The code lengths, coded by a code of their own (alignas(1): the
        // order's array not padded to 16 bytes).
        alignas(1) static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        uint8_t code_lengths[19] = {};
        for (unsigned i = 0; i < length_codes; ++i) code_lengths[order[i]] = static_cast<uint8_t>(z.Bits(3));
        Huffman length_code;
        Build(length_code, code_lengths, 19);
        for (unsigned i = 0; i < literal_count + distance_count;) {
            const unsigned symbol = z.Decode(length_code);
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            // 16: the last length 3 to 6 times; 17, 18: 3 to 10, 11 to 138 zeros.
            const uint8_t repeated = symbol == 16 && i > 0 ? lengths[i - 1] : 0;
            unsigned bits = symbol - 14, repeat = 3;
            if (symbol == 18) bits = 7, repeat = 11;
            repeat += z.Bits(bits);
            while (repeat-- > 0 && i < 320) lengths[i++] = repeated;
        }
        Build(literals, lengths, literal_count);
        Build(distances, lengths + literal_count, distance_count);
        // A damaged or cut stream (read on as zero bits) ends when the
        // output is full.
        while (pos < size) {
            unsigned symbol = z.Decode(literals);
            if (symbol < 256) {
                out[pos++] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == 256) break;
            symbol -= 257;
            if (symbol >= 28) return pos;
            unsigned length = z.Value(symbol, 4, 3);
            const unsigned distance_code = z.Decode(distances);
            if (distance_code >= 30) return pos;
            const uint64_t distance = z.Value(distance_code, 2, 1);
            if (distance > pos) return pos;
            for (; length > 0 && pos < size; --length, ++pos) out[pos] = out[pos - distance];
        }
    } while (!last && pos < size);
    return z.past_end * 8 > z.bit_count ? 0 : pos;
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

template <bool Undo>
[[gnu::always_inline]] inline void ConvertCalls(uint8_t* code, uint64_t size, uint64_t offset) {
    for (uint64_t i = 0; i + 6 <= size; ++i) {
        uint64_t at = i;  // the operand follows
        if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x80) ++at;
        else if ((code[i] & 0xFE) != 0xE8) continue;
        uint8_t* operand_bytes = code + at + 1;
        uint32_t operand;
        __builtin_memcpy(&operand, operand_bytes, 4);
        const uint32_t target = static_cast<uint32_t>(offset + at + 5);
        if (IsEdgeByte(operand_bytes[Undo ? 0 : 3])) {
            if (Undo) operand = __builtin_bswap32(operand) - target;
            else operand += target;
            operand = static_cast<uint32_t>(static_cast<int32_t>(operand << 7) >> 7);
            if (!Undo) operand = __builtin_bswap32(operand);
        } else if (IsEdgeByte(operand_bytes[Undo ? 3 : 0])) {
            operand = __builtin_bswap32(operand);
        }
        __builtin_memcpy(operand_bytes, &operand, 4);
        i = at + 4;
    }
}

inline void UnfilterCalls(uint8_t* code, uint64_t size, uint64_t offset) { ConvertCalls<true>(code, size, offset); }
inline void FilterCalls(uint8_t* code, uint64_t size, uint64_t offset) { ConvertCalls<false>(code, size, offset); }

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
