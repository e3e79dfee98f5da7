// Blocks relayed from a reading thread: every byte handed over once, in
// order, in blocks that end where phase + offset is a whole block, taken on
// the way in the same order; a file that ends early or a relay ended early
// is said, and ending early never waits for the rest of the file.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/block_relay.h"
#include "temp_dir.h"

namespace {
constexpr int64_t Block = 4096;

struct Taken {
    std::string bytes;
    std::vector<size_t> sizes;
};
void Take(void* context, const char* data, size_t size) {
    Taken& taken = *static_cast<Taken*>(context);
    taken.bytes.append(data, size);
    taken.sizes.push_back(size);
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 253);
    return bytes;
}

// The sizes blocks from begin to end have: each ends where phase + its end
// is a whole block.
std::vector<size_t> ExpectedSizes(int64_t begin, int64_t end, int64_t phase) {
    std::vector<size_t> sizes;
    for (int64_t at = begin; at < end;) {
        const int64_t size = std::min(Block - (phase + at) % Block, end - at);
        sizes.push_back(static_cast<size_t>(size));
        at += size;
    }
    return sizes;
}

TEST(BlockRelay, HandsEveryByteOverInOrderInBlocksOnThePhase) {
    struct Case {
        const char* what;
        int64_t file, begin, end, phase;
    };
    // Ten blocks and more go round the ring of RelayBlocks several times.
    const int64_t many = 10 * Block + 123;
    const Case cases[] = {
        {"nothing", 100, 100, 100, 0},
        {"one byte", 100, 0, 1, 0},
        {"one whole block", Block, 0, Block, 0},
        {"many blocks, on the phase", many, 0, many, 0},
        {"many blocks, off the phase", many, 0, many, 1000},
        {"from the middle", many, 5000, many - 7, 24576},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text = Pattern(static_cast<size_t>(c.file));
        const int fd = open(dir.Write("text", text).c_str(), O_RDONLY);
        ASSERT_NE(fd, -1);
        Taken taken;
        BlockRelay relay;
        relay.fd = fd;
        relay.begin = c.begin;
        relay.end = c.end;
        relay.block = Block;
        relay.phase = c.phase;
        relay.take = Take;
        relay.context = &taken;
        StartBlockRelay(relay);
        std::string handed;
        std::vector<size_t> sizes;
        size_t size = 0;
        while (const char* block = NextRelayedBlock(relay, size)) {
            handed.append(block, size);
            sizes.push_back(size);
        }
        EXPECT_TRUE(EndBlockRelay(relay)) << c.what;
        const std::string expected = text.substr(static_cast<size_t>(c.begin),
                                                 static_cast<size_t>(c.end - c.begin));
        EXPECT_TRUE(handed == expected) << c.what;
        EXPECT_EQ(sizes, ExpectedSizes(c.begin, c.end, c.phase)) << c.what;
        EXPECT_TRUE(taken.bytes == expected) << c.what;
        EXPECT_EQ(taken.sizes, sizes) << c.what;
        close(fd);
    }
}

TEST(BlockRelay, AFileThatEndsEarlyOrARelayEndedEarlyIsSaid) {
    TempDir dir;
    const int64_t size = 20 * Block;
    const int fd = open(dir.Write("text", Pattern(static_cast<size_t>(size))).c_str(), O_RDONLY);
    ASSERT_NE(fd, -1);
    struct Case {
        const char* what;
        int64_t end;
        int blocks_asked;  // -1: until the relay says there are no more
        int blocks_handed;
    };
    const Case cases[] = {
        // The file is shorter than the range: the whole blocks before its
        // end are handed over, then none.
        {"file ends early", size + 100, -1, 20},
        // The reading thread waits for buffers given back; ending stops it.
        {"ended after one block", size, 1, 1},
        {"ended before any block", size, 0, 0},
    };
    for (const Case& c : cases) {
        BlockRelay relay;
        relay.fd = fd;
        relay.end = c.end;
        relay.block = Block;
        StartBlockRelay(relay);
        int handed = 0;
        size_t block_size = 0;
        while ((c.blocks_asked < 0 || handed < c.blocks_asked) &&
               NextRelayedBlock(relay, block_size) != nullptr)
            ++handed;
        EXPECT_EQ(handed, c.blocks_handed) << c.what;
        EXPECT_FALSE(EndBlockRelay(relay)) << c.what;
    }
    close(fd);
}
}  // namespace
