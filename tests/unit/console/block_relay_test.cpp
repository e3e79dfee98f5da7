// Blocks relayed from a reading thread: every byte handed over once, in
// order, in blocks that end where phase + offset is a whole block, taken on
// the way in the same order; a file that ends early or a relay ended early
// is said, and ending early never waits for the rest of the file. A scan,
// whose blocks nobody asks for, reads through on its own; readings at once
// each keep their own blocks; a ring that cannot be had reads nothing.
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

// A reading of [begin, end) of fd in blocks of Block, each taken into
// `taken`; asked or not (a scan).
void Aim(BlockRelay& reading, int fd, int64_t begin, int64_t end, bool asked, Taken& taken) {
    reading.fd = fd;
    reading.begin = begin;
    reading.end = end;
    reading.block = Block;
    reading.asked = asked;
    reading.take = Take;
    reading.context = &taken;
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
        Aim(relay, fd, c.begin, c.end, true, taken);
        relay.phase = c.phase;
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

// A scan is never waited for: it takes every block, in order, however many
// rings' worth of them there are, and says whether the file held them all.
TEST(BlockRelay, AScanTakesEveryBlockInOrderWithNobodyAsking) {
    struct Case {
        const char* what;
        int64_t file, begin, end;
        bool complete;
    };
    const int64_t many = 3 * RelayBlocks * Block + 77;
    const Case cases[] = {
        {"nothing", 100, 100, 100, true},
        {"many blocks", many, 0, many, true},
        {"from the middle", many, 5000, many - 7, true},
        {"file ends early: the whole blocks before its end", many, 0, many + 100, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text = Pattern(static_cast<size_t>(c.file));
        const int fd = open(dir.Write("text", text).c_str(), O_RDONLY);
        ASSERT_NE(fd, -1);
        Taken taken;
        BlockRelay scan;
        Aim(scan, fd, c.begin, c.end, false, taken);
        StartBlockRelay(scan);
        EXPECT_EQ(FinishBlockRelay(scan), c.complete) << c.what;
        const int64_t end = c.complete ? c.end : c.file / Block * Block;
        EXPECT_TRUE(taken.bytes == text.substr(static_cast<size_t>(c.begin), static_cast<size_t>(end - c.begin)))
            << c.what;
        EXPECT_EQ(taken.sizes, ExpectedSizes(c.begin, end, 0)) << c.what;
        close(fd);
    }
}

// Two relays asked in turn, block by block, while scans of a third file
// run beside them: no reading's blocks are another's.
TEST(BlockRelay, ReadingsAtOnceEachKeepTheirOwnBlocks) {
    TempDir dir;
    const int64_t size = 3 * RelayBlocks * Block;
    std::string texts[3];
    int fds[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = Pattern(static_cast<size_t>(size + i));
        for (char& c : texts[i]) c = static_cast<char>(c + i * 85);
        fds[i] = open(dir.Write("text" + std::to_string(i), texts[i]).c_str(), O_RDONLY);
        ASSERT_NE(fds[i], -1);
    }
    BlockRelay scans[MaxFileScans];
    Taken scanned[MaxFileScans];
    for (int i = 0; i < MaxFileScans; ++i) {
        Aim(scans[i], fds[2], (size + 2) * i / MaxFileScans, (size + 2) * (i + 1) / MaxFileScans, false, scanned[i]);
        StartBlockRelay(scans[i]);
    }
    BlockRelay relays[2];
    std::string handed[2];
    for (int i = 0; i < 2; ++i) {
        relays[i].fd = fds[i];
        relays[i].end = size + i;
        relays[i].block = Block;
        StartBlockRelay(relays[i]);
    }
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < 2; ++i) {
            size_t block_size = 0;
            if (const char* block = NextRelayedBlock(relays[i], block_size)) {
                handed[i].append(block, block_size);
                more = true;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(EndBlockRelay(relays[i])) << "relay " << i;
        EXPECT_TRUE(handed[i] == texts[i]) << "relay " << i;
    }
    std::string joined;
    for (int i = 0; i < MaxFileScans; ++i) {
        EXPECT_TRUE(FinishBlockRelay(scans[i])) << "scan " << i;
        joined += scanned[i].bytes;
    }
    EXPECT_TRUE(joined == texts[2]);
    for (const int fd : fds) close(fd);
}

// Blocks too large for any address space: no ring, so nothing is read or
// taken, and the reading says it is incomplete, asked for or not.
TEST(BlockRelay, ARingThatCannotBeHadReadsNothing) {
    TempDir dir;
    const int fd = open(dir.Write("text", Pattern(100)).c_str(), O_RDONLY);
    ASSERT_NE(fd, -1);
    for (const bool asked : {true, false}) {
        Taken taken;
        BlockRelay relay;
        Aim(relay, fd, 0, 100, asked, taken);
        relay.block = int64_t{1} << 59;
        StartBlockRelay(relay);
        size_t size = 0;
        if (asked) {
            EXPECT_EQ(NextRelayedBlock(relay, size), nullptr);
        }
        EXPECT_FALSE(asked ? EndBlockRelay(relay) : FinishBlockRelay(relay)) << asked;
        EXPECT_TRUE(taken.bytes.empty()) << asked;
    }
    close(fd);
}
}  // namespace
