// Build tool part: raw deflate of dynamic-code blocks whose codes are at most
// stub_unpacking::CodeBits long, with no match of 258 bytes. Zopfli splits the data into blocks and finds
// each block's matches; each block's codes are then built from its symbol
// counts with that limit (package-merge, zopfli's own), and its code lengths
// are sent run-length coded in whichever use of the three repeat codes comes
// out shortest.
#include "dynamic_deflate.h"

#include "stub_unpacking.h"

extern "C" {
#include <zopfli/blocksplitter.h>
#include <zopfli/katajainen.h>
#include <zopfli/lz77.h>
#include <zopfli/squeeze.h>
#include <zopfli/symbols.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr unsigned CodeLengthBits = 7;  // deflate's longest code of the code lengths' code
constexpr unsigned LiteralCount = 286, DistanceCount = 30;
constexpr uint8_t CodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits into bytes, first bit lowest, as deflate packs them.
class BitWriter {
public:
    void Put(unsigned value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) PutBit((value >> i) & 1);
    }
    // A code goes out from its first (highest) bit.
    void PutCode(unsigned code, unsigned length) {
        for (unsigned i = length; i-- > 0;) PutBit((code >> i) & 1);
    }
    std::string& Bytes() { return bytes_; }

private:
    void PutBit(unsigned bit) {
        if (used_ == 0) bytes_.push_back('\0');
        bytes_.back() = static_cast<char>(static_cast<uint8_t>(bytes_.back()) | bit << used_);
        used_ = (used_ + 1) & 7;
    }
    std::string bytes_;
    unsigned used_ = 0;
};

// Length-limited code lengths for the counts. At least two symbols get a
// code, so that every code is complete: each of its table's entries is set.
std::vector<unsigned> CodeLengths(std::vector<size_t> counts, unsigned max_bits) {
    size_t used = static_cast<size_t>(std::count_if(counts.begin(), counts.end(), [](size_t c) { return c != 0; }));
    for (size_t i = 0; used < 2 && i < counts.size(); ++i)
        if (counts[i] == 0) counts[i] = 1, ++used;
    std::vector<unsigned> lengths(counts.size());
    ZopfliLengthLimitedCodeLengths(counts.data(), static_cast<int>(counts.size()), static_cast<int>(max_bits),
                                   lengths.data());
    return lengths;
}

// The canonical codes of the lengths (RFC 1951, 3.2.2).
std::vector<unsigned> CanonicalCodes(const std::vector<unsigned>& lengths) {
    unsigned counts[16] = {}, next[16] = {};
    for (const unsigned length : lengths) ++counts[length];
    counts[0] = 0;
    unsigned code = 0;
    for (unsigned length = 1; length < 16; ++length) next[length] = code = (code + counts[length - 1]) << 1;
    std::vector<unsigned> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] != 0) codes[i] = next[lengths[i]]++;
    return codes;
}

struct LengthSymbol {
    unsigned symbol, extra, extra_bits;
};

// The code lengths run-length coded: 16 repeats the last length 3 to 6
// times, 17 and 18 give 3 to 10 and 11 to 138 zeros; each is used or not.
std::vector<LengthSymbol> RunLengths(const std::vector<unsigned>& lengths, bool use16, bool use17, bool use18) {
    std::vector<LengthSymbol> out;
    for (size_t i = 0; i < lengths.size();) {
        const unsigned value = lengths[i];
        size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            for (; use18 && run >= 11; run -= std::min<size_t>(run, 138))
                out.push_back({18, static_cast<unsigned>(std::min<size_t>(run, 138) - 11), 7});
            for (; use17 && run >= 3; run -= std::min<size_t>(run, 10))
                out.push_back({17, static_cast<unsigned>(std::min<size_t>(run, 10) - 3), 3});
        }
        if (use16 && run >= 4) {
            out.push_back({value, 0, 0});
            for (--run; run >= 3; run -= std::min<size_t>(run, 6))
                out.push_back({16, static_cast<unsigned>(std::min<size_t>(run, 6) - 3), 2});
        }
        for (; run > 0; --run) out.push_back({value, 0, 0});
    }
    return out;
}

// A literal (distance 0) or a match.
struct Token {
    unsigned value, distance;
};

// The block's literals and matches, a match of 258 bytes made two (255 and
// 3): the unpacker reads no code for 258.
std::vector<Token> BlockTokens(const ZopfliLZ77Store& lz77, size_t from, size_t to) {
    std::vector<Token> tokens;
    for (size_t k = from; k < to; ++k) {
        if (lz77.dists[k] != 0 && lz77.litlens[k] == 258) {
            tokens.push_back({255, lz77.dists[k]});
            tokens.push_back({3, lz77.dists[k]});
        } else {
            tokens.push_back({lz77.litlens[k], lz77.dists[k]});
        }
    }
    return tokens;
}

// Counts evened out where they lie close together, so that their code
// lengths come out in runs the repeat codes send in few bits (the idea of
// zopfli's and brotli's tuning for run-length coding): counts already in
// long runs (of zeros 5 or more, of others 7 or more) stay; a stretch of 4
// or more within 4 of the mean of the 4 counts it starts with (3 or more
// zeros) gets its mean, at least 1 where any was used. The code is then a
// little worse for the block's own symbols; it is taken only when the
// block comes out shorter with it.
std::vector<size_t> EvenedForRuns(std::vector<size_t> counts) {
    size_t length = counts.size();
    while (length > 0 && counts[length - 1] == 0) --length;
    std::vector<bool> kept(length);
    for (size_t i = 0; i < length;) {
        size_t run = 1;
        while (i + run < length && counts[i + run] == counts[i]) ++run;
        if (run >= (counts[i] == 0 ? 5u : 7u)) std::fill(kept.begin() + i, kept.begin() + i + run, true);
        i += run;
    }
    size_t stride = 0, sum = 0, limit = length > 0 ? counts[0] : 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || kept[i] || (counts[i] > limit ? counts[i] - limit : limit - counts[i]) >= 4) {
            if (stride >= 4 || (stride >= 3 && sum == 0)) {
                const size_t mean = sum == 0 ? 0 : std::max<size_t>(1, (sum + stride / 2) / stride);
                for (size_t k = 0; k < stride; ++k) counts[i - k - 1] = mean;
            }
            stride = sum = 0;
            if (i + 3 < length) limit = (counts[i] + counts[i + 1] + counts[i + 2] + counts[i + 3] + 2) / 4;
            else limit = i < length ? counts[i] : 0;
        }
        ++stride;
        if (i != length) sum += counts[i];
    }
    return counts;
}

// A block's codes as its header sends them: the code lengths, trimmed, run-
// length coded in the shortest of the eight ways to use the repeat codes.
struct BlockCodes {
    std::vector<unsigned> literal_lengths, distance_lengths;
    unsigned literals = 0, distances = 0;
    std::vector<LengthSymbol> runs;
    std::vector<unsigned> run_lengths;
    unsigned run_count = 0;
    size_t bits = 0;  // the header's and the symbols' codes (not their extra bits)
};

BlockCodes MakeCodes(const std::vector<size_t>& literal_counts, const std::vector<size_t>& distance_counts,
                     bool even_literals, bool even_distances) {
    using stub_unpacking::CodeBits;
    BlockCodes c;
    c.literal_lengths = CodeLengths(even_literals ? EvenedForRuns(literal_counts) : literal_counts, CodeBits);
    c.distance_lengths = CodeLengths(even_distances ? EvenedForRuns(distance_counts) : distance_counts, CodeBits);
    c.literals = LiteralCount;
    c.distances = DistanceCount;
    while (c.literals > 257 && c.literal_lengths[c.literals - 1] == 0) --c.literals;
    while (c.distances > 1 && c.distance_lengths[c.distances - 1] == 0) --c.distances;
    std::vector<unsigned> lengths(c.literal_lengths.begin(), c.literal_lengths.begin() + c.literals);
    lengths.insert(lengths.end(), c.distance_lengths.begin(), c.distance_lengths.begin() + c.distances);
    size_t best_bits = SIZE_MAX;
    for (unsigned way = 0; way < 8; ++way) {
        std::vector<LengthSymbol> candidate = RunLengths(lengths, way & 1, way & 2, way & 4);
        std::vector<size_t> counts(19);
        for (const LengthSymbol& s : candidate) ++counts[s.symbol];
        std::vector<unsigned> candidate_lengths = CodeLengths(counts, CodeLengthBits);
        unsigned count = 19;
        while (count > 4 && candidate_lengths[CodeLengthOrder[count - 1]] == 0) --count;
        size_t bits = 3 * count;
        for (const LengthSymbol& s : candidate) bits += candidate_lengths[s.symbol] + s.extra_bits;
        if (bits < best_bits) {
            best_bits = bits;
            c.runs = std::move(candidate);
            c.run_lengths = std::move(candidate_lengths);
            c.run_count = count;
        }
    }
    c.bits = best_bits;
    for (size_t i = 0; i < LiteralCount; ++i) c.bits += literal_counts[i] * c.literal_lengths[i];
    for (size_t i = 0; i < DistanceCount; ++i) c.bits += distance_counts[i] * c.distance_lengths[i];
    return c;
}

void WriteBlock(BitWriter& out, const std::vector<Token>& tokens, bool last) {
    std::vector<size_t> literal_counts(LiteralCount), distance_counts(DistanceCount);
    for (const Token& token : tokens) {
        if (token.distance == 0) {
            ++literal_counts[token.value];
        } else {
            ++literal_counts[static_cast<size_t>(ZopfliGetLengthSymbol(static_cast<int>(token.value)))];
            ++distance_counts[static_cast<size_t>(ZopfliGetDistSymbol(static_cast<int>(token.distance)))];
        }
    }
    literal_counts[256] = 1;
    // The codes from the counts as they are or evened out, whichever
    // makes the block shortest.
    BlockCodes codes = MakeCodes(literal_counts, distance_counts, false, false);
    for (unsigned evened = 1; evened < 4; ++evened) {
        BlockCodes other = MakeCodes(literal_counts, distance_counts, evened & 1, evened & 2);
        if (other.bits < codes.bits) codes = std::move(other);
    }
    const std::vector<unsigned>& literal_lengths = codes.literal_lengths;
    const std::vector<unsigned>& distance_lengths = codes.distance_lengths;
    const std::vector<unsigned> literal_codes = CanonicalCodes(literal_lengths);
    const std::vector<unsigned> distance_codes = CanonicalCodes(distance_lengths);
    const unsigned literals = codes.literals, distances = codes.distances, run_count = codes.run_count;
    const std::vector<LengthSymbol>& runs = codes.runs;
    const std::vector<unsigned>& run_lengths = codes.run_lengths;
    const std::vector<unsigned> run_codes = CanonicalCodes(run_lengths);

    out.Put(last ? 1 : 0, 1);
    out.Put(2, 2);  // dynamic codes
    out.Put(literals - 257, 5);
    out.Put(distances - 1, 5);
    out.Put(run_count - 4, 4);
    for (unsigned i = 0; i < run_count; ++i) out.Put(run_lengths[CodeLengthOrder[i]], 3);
    for (const LengthSymbol& s : runs) {
        out.PutCode(run_codes[s.symbol], run_lengths[s.symbol]);
        out.Put(s.extra, s.extra_bits);
    }
    for (const auto& [value, distance] : tokens) {
        if (distance == 0) {
            out.PutCode(literal_codes[value], literal_lengths[value]);
            continue;
        }
        const auto length_symbol = static_cast<size_t>(ZopfliGetLengthSymbol(static_cast<int>(value)));
        out.PutCode(literal_codes[length_symbol], literal_lengths[length_symbol]);
        out.Put(static_cast<unsigned>(ZopfliGetLengthExtraBitsValue(static_cast<int>(value))),
                static_cast<unsigned>(ZopfliGetLengthExtraBits(static_cast<int>(value))));
        const auto distance_symbol = static_cast<size_t>(ZopfliGetDistSymbol(static_cast<int>(distance)));
        out.PutCode(distance_codes[distance_symbol], distance_lengths[distance_symbol]);
        out.Put(static_cast<unsigned>(ZopfliGetDistExtraBitsValue(static_cast<int>(distance))),
                static_cast<unsigned>(ZopfliGetDistExtraBits(static_cast<int>(distance))));
    }
    out.PutCode(literal_codes[256], literal_lengths[256]);
}
}  // namespace

std::string DynamicDeflate(const std::string& data, int passes) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = passes;
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    size_t* splits = nullptr;
    size_t split_count = 0;
    if (!data.empty()) ZopfliBlockSplit(&options, in, 0, data.size(), options.blocksplittingmax, &splits, &split_count);
    ZopfliLZ77Store lz77;
    ZopfliInitLZ77Store(in, &lz77);
    std::vector<size_t> block_ends;
    for (size_t i = 0; i <= split_count && !data.empty(); ++i) {
        const size_t start = i == 0 ? 0 : splits[i - 1], end = i == split_count ? data.size() : splits[i];
        ZopfliBlockState state;
        ZopfliLZ77Store store;
        ZopfliInitLZ77Store(in, &store);
        ZopfliInitBlockState(&options, start, end, 1, &state);
        ZopfliLZ77Optimal(&state, in, start, end, options.numiterations, &store);
        ZopfliAppendLZ77Store(&store, &lz77);
        block_ends.push_back(lz77.size);
        ZopfliCleanBlockState(&state);
        ZopfliCleanLZ77Store(&store);
    }
    std::free(splits);
    if (block_ends.empty()) block_ends.push_back(0);
    BitWriter out;
    for (size_t i = 0; i < block_ends.size(); ++i)
        WriteBlock(out, BlockTokens(lz77, i == 0 ? 0 : block_ends[i - 1], block_ends[i]), i + 1 == block_ends.size());
    ZopfliCleanLZ77Store(&lz77);
    return std::move(out.Bytes());
}
