// Tallies taken on several threads: each stretch of the text is read on a
// thread of its own and its tallies are joined in order. A stretch begins
// at a character's first byte (its start moves past up to three UTF-8
// continuation bytes), so each kind tally decodes whole characters, and its
// line tally carries on from the byte before it (a CR there pairs with an
// LF at its start).
#include "text_tallies.h"

#include "files/block_copy.h"
#include "files/block_relay.h"

void TallyBlock(void* tallies, const char* data, size_t size) {
    static_cast<TextTallies*>(tallies)->Add(data, size);
}

namespace {
bool Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Where a stretch that would start at `at` starts: past the continuation
// bytes of a character begun before it (at most three). The byte before
// it is left in before; false when the file cannot be read there.
bool StretchStart(int fd, int64_t size, int64_t& at, char& before) {
    const size_t look = static_cast<size_t>(size - at < 4 ? size - at : 4);
    char bytes[5];
    if (!ReadExactly(fd, bytes, at - 1, look + 1)) return false;
    size_t moved = 0;
    while (moved < 3 && moved < look && Continuation(static_cast<uint8_t>(bytes[1 + moved]))) ++moved;
    before = bytes[moved];
    at += static_cast<int64_t>(moved);
    return true;
}
}  // namespace

bool TallyOnThreads(int fd, int64_t size, int64_t shortest_stretch, TextTallies& tallies, int most_stretches) {
    int64_t count = size / shortest_stretch;
    if (most_stretches > MaxFileScans) most_stretches = MaxFileScans;
    if (count > most_stretches) count = most_stretches;
    if (count < 1) count = 1;
    TextTallies stretch_tallies[MaxFileScans];
    TextKindTally kinds[MaxFileScans];
    BlockRelay scans[MaxFileScans];
    int64_t begins[MaxFileScans + 1];
    bool read = true;
    begins[0] = 0;
    for (int64_t i = 1; i < count; ++i) {
        begins[i] = size * i / count;
        char before = 0;
        read = StretchStart(fd, size, begins[i], before) && read;
        if (begins[i] < begins[i - 1]) begins[i] = begins[i - 1];
        stretch_tallies[i].lines.after_cr = before == '\r';
    }
    begins[count] = size;
    for (int64_t i = 0; i < count; ++i) {
        if (tallies.kind != nullptr) stretch_tallies[i].kind = &kinds[i];
        BlockRelay& scan = scans[i];
        scan.fd = fd;
        scan.begin = begins[i];
        scan.end = begins[i + 1];
        scan.block = ScanBlockBytes;
        scan.asked = false;
        scan.take = TallyBlock;
        scan.context = &stretch_tallies[i];
        StartBlockRelay(scan);
    }
    for (int64_t i = 0; i < count; ++i) read = FinishBlockRelay(scans[i]) && read;
    // Joined in order: the ends add up; the last stretch says how the text
    // ends. A character cut at the end of a stretch before the last is
    // ill-formed: the next stretch starts on no continuation of it.
    for (int64_t i = 0; i < count; ++i) {
        const TextTallies& part = stretch_tallies[i];
        tallies.lines.ends += part.lines.ends;
        if (begins[i + 1] > begins[i]) {
            tallies.lines.after_cr = part.lines.after_cr;
            tallies.lines.last = part.lines.last;
        }
        if (tallies.kind == nullptr) continue;
        TextKindTally& whole = *tallies.kind;
        whole.ill_formed = whole.ill_formed || part.kind->ill_formed ||
                           (i + 1 < count && part.kind->carried != 0);
        whole.multi_byte = whole.multi_byte || part.kind->multi_byte;
        whole.tab = whole.tab || part.kind->tab;
        whole.carried = part.kind->carried;
    }
    return read;
}
