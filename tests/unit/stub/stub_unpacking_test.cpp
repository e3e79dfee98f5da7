// The stub's inflater against the sealing's deflate (dynamic_deflate) on
// data of each shape (one block and several, literals of very uneven
// counts, the longest distances and lengths, one byte), whose stream zlib
// must inflate too, as plain deflate; the block kinds the sealing never
// makes (zlib's stored and fixed-code blocks) refused; and the call filter
// undone to the same bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dynamic_deflate.h"
#include "stub_unpacking.h"

namespace {
// Raw deflate (no zlib header) at the given level and strategy.
std::string Deflate(const std::string& data, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    std::string packed(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// zlib's inflation of raw deflate, up to size bytes.
std::string ZlibInflated(const std::string& packed, size_t size) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string out(size + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

std::string Inflated(const std::string& packed, size_t size) {
    std::string out(size, '\0');
    const uint64_t got = stub_unpacking::Inflate(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                                                 reinterpret_cast<uint8_t*>(out.data()), size);
    out.resize(got);
    return out;
}

// Bytes like a program's: repeated short words, call-like E8 runs, noise.
std::string ProgramLike(size_t size, uint32_t seed) {
    std::string data;
    while (data.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const unsigned kind = (seed >> 16) % 4;
        if (kind == 0) data += "\x48\x89\xe5\x53";
        else if (kind == 1) data += std::string("\xe8", 1) + static_cast<char>(seed >> 8) + '\x01' + '\0' + '\0';
        else data += static_cast<char>(seed >> 24);
    }
    data.resize(size);
    return data;
}

// Twelve common byte values, then values each half as common as the one
// before, and every value of a byte now and then: codes that without a
// limit would be long.
std::string UnevenLiterals(size_t size, uint32_t seed) {
    std::string data;
    for (int rare = 0; data.size() < size; ++rare) {
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            data += static_cast<char>(seed >> 28 < 12 ? seed >> 28 : 12 + __builtin_ctz(seed >> 4 | 0x800000u));
        }
        data += static_cast<char>(rare);
    }
    return data;
}

// Noise, then repeats of it at the first and the last distance of every
// distance code, each of a length that is the first or the last of a
// length code, every length code's two taken in turn: every code's base
// value and its extra bits.
std::string EveryLengthAndDistance() {
    std::vector<unsigned> distances, lengths;
    for (unsigned code = 0, first = 1; code < 30; ++code) {
        const unsigned extra = code < 4 ? 0 : code / 2 - 1;
        distances.insert(distances.end(), {first, first + (1u << extra) - 1});
        first += 1u << extra;
    }
    for (unsigned code = 0, first = 3; code < 28; ++code) {
        const unsigned extra = code < 8 ? 0 : code / 4 - 1;
        lengths.insert(lengths.end(), {first, first + (1u << extra) - 1});
        first += 1u << extra;
    }
    std::string data;
    uint32_t seed = 99;
    const auto noise = [&seed] { return static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16); };
    while (data.size() < 40000) data += noise();
    for (size_t i = 0; i < distances.size() * 2; ++i) {
        const unsigned distance = distances[i % distances.size()], length = lengths[i % lengths.size()];
        for (unsigned j = 0; j < length; ++j) data += data[data.size() - distance];
        for (int j = 0; j < 5; ++j) data += noise();
    }
    return data;
}

TEST(StubUnpacking, InflatesTheSealingsDeflate) {
    std::string far_repeat = ProgramLike(40000, 7);
    far_repeat += far_repeat.substr(8000, 20000);  // distances near 32 KiB
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"a program", ProgramLike(30000, 3)},
        {"a small program", ProgramLike(5000, 2)},
        {"many blocks", ProgramLike(400000, 4)},
        {"literals of very uneven counts", UnevenLiterals(50000, 5)},
        {"long runs of one byte", std::string(70000, '\0') + "x" + std::string(600, 'y')},
        {"far repeats", far_repeat},
        {"every length and distance code", EveryLengthAndDistance()},
        {"one byte", "A"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const std::string packed = DynamicDeflate(c.data, 1);
        EXPECT_TRUE(Inflated(packed, c.data.size()) == c.data) << c.what;
        EXPECT_TRUE(ZlibInflated(packed, c.data.size()) == c.data) << c.what;
    }
}

TEST(StubUnpacking, RefusesTheBlockKindsTheSealingNeverMakes) {
    const std::string data = ProgramLike(5000, 2);
    const struct {
        const char* what;
        int level;
        int strategy;
    } cases[] = {
        {"stored", 0, Z_DEFAULT_STRATEGY},
        {"fixed codes", 9, Z_FIXED},
    };
    for (const auto& c : cases)
        EXPECT_LT(Inflated(Deflate(data, c.level, c.strategy), data.size()).size(), data.size()) << c.what;
}

// A stream cut short unpacks fewer bytes than asked for, which the unpacker
// takes as a failure instead of running a half-made program.
TEST(StubUnpacking, CutStreamGivesFewerBytes) {
    const std::string data = ProgramLike(30000, 9);
    const std::string packed = DynamicDeflate(data, 1);
    EXPECT_LT(Inflated(packed.substr(0, packed.size() / 2), data.size()).size(), data.size());
}

// Calls, jumps and conditional jumps (E8, E9, 0F 8x) among other bytes,
// their operands of each kind the filter tells apart: a near target (top
// byte 00 or FF, converted), a far one whose first byte is 00 or FF
// (reversed), and any other (left alone).
std::string JumpLike(size_t size, uint32_t seed) {
    std::string data;
    while (data.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const unsigned kind = (seed >> 12) % 8;
        uint32_t operand = seed * 2654435761u;
        if (kind < 3) operand = (seed >> 20 & 1) ? operand | 0xFF000000u : operand & 0x00FFFFFFu;
        else if (kind < 5) operand = (operand & 0xFFFFFF00u) | ((seed >> 20 & 1) ? 0xFF : 0x00) | 0x10000000u;
        const char* opcodes[] = {"\xe8", "\xe9", "\x0f\x84", "\x0f\x8f"};
        if (kind < 7) data += opcodes[(seed >> 22) % 4];
        else data += static_cast<char>(seed >> 24);
        data.append(reinterpret_cast<const char*>(&operand), kind < 7 ? 4 : 0);
    }
    return data;
}

TEST(StubUnpacking, CallFilterIsUndoneExactly) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        for (const std::string& original : {ProgramLike(20000, seed) + std::string("\xe8\xff\xff\xff\xff\xe9", 6),
                                            JumpLike(20000, seed) + std::string("\x0f\x85\x00\x01", 4)}) {
            std::string code = original;
            uint8_t* bytes = reinterpret_cast<uint8_t*>(code.data());
            stub_unpacking::FilterCalls(bytes, code.size(), 0x1000);
            EXPECT_NE(code, original) << seed;
            stub_unpacking::UnfilterCalls(bytes, code.size(), 0x1000);
            EXPECT_TRUE(code == original) << seed;
        }
    }
}

// Code where a call's operand begins inside the operand of an opcode that
// is no call or jump: the E8 of a far target (top byte 3C), and a 0F 8x
// whose operand's first byte is 00 (reversed, so read back by its last
// byte, where the call's first byte lies). The filter passes over those
// operands whole and the undoing must do the same, whatever the converted
// bytes are: every offset of the pair within the code, since they follow
// from where the call lies.
TEST(StubUnpacking, CallInsideAnOperandThatIsNoCallIsUndoneExactly) {
    const std::string pairs[] = {
        std::string("\xc8\x75\xe8\x31\xf6\xe8\x3c\xfd\xff\xff\xe9\x05\x02\x00\x00", 15),
        std::string("\xc8\x0f\x85\x00\xf6\x3c\xe8\x00\xfd\xff\xff\xe9\x05\x02\x00\x00", 16),
    };
    for (const std::string& pair : pairs) {
        for (uint64_t offset = 0; offset < 0x200; ++offset) {
            const std::string original = std::string("\x90\x90\x90", 3) + pair + std::string(8, '\x90');
            std::string code = original;
            uint8_t* bytes = reinterpret_cast<uint8_t*>(code.data());
            stub_unpacking::FilterCalls(bytes, code.size(), offset);
            stub_unpacking::UnfilterCalls(bytes, code.size(), offset);
            ASSERT_TRUE(code == original) << offset;
        }
    }
}
}  // namespace
