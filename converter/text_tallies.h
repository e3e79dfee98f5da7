// What the converter learns of a text as it goes past: its lines (the page
// count) and, unless the command line forced it, its kind. Taken in one
// pass, or on several threads at once, one stretch of the text each.
#pragma once
#include <cstddef>
#include <cstdint>

#include "files/block_relay.h"
#include "line_count.h"
#include "text_kind.h"

struct TextTallies {
    LineTally lines;
    TextKindTally* kind = nullptr;  // null when the kind is forced
    void Add(const char* data, size_t size) {
        lines.Add(data, size);
        if (kind != nullptr) kind->Add(data, size);
    }
};

// For a BlockRelay's take: the block into the TextTallies given as context.
void TallyBlock(void* tallies, const char* data, size_t size);

// Bytes [0, size) of fd taken into tallies (fresh) on at most
// most_stretches threads (1 to MaxFileScans; by default as many as the
// processors run side by side), each scanning a stretch of at least
// shortest_stretch bytes; the same tallies as one pass gives. False when fd
// cannot be read to size.
bool TallyOnThreads(int fd, int64_t size, int64_t shortest_stretch, TextTallies& tallies,
                    int most_stretches = ParallelFileScans());
