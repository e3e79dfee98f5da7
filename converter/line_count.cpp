// The converter's line counter and page count. Lines end as the reader cuts
// them (LF, CR LF, a lone CR), so the page count stored in a document agrees
// with the pages the reader shows.
#include "line_count.h"

#include <cstdint>

#include "file_error.h"
#include "files/text_reading.h"
#include "files/dos_files.h"
#include "text.h"

namespace {
constexpr size_t SmallestWorkBuffer = 256;
// FileError for a buffer too short to work with.
constexpr int ErrorBuffer = 83;
}  // namespace

// Built twice, for processors with AVX2 and for any other; the system picks
// one when the program starts.
__attribute__((target_clones("avx2", "default")))
int64_t CountLineEnds(const char* data, size_t size, bool& after_cr) {
    if (size == 0) return 0;
    // Every CR and every LF ends a line, but the LF of a CR LF pair belongs
    // to its CR. Counted branch-free into 32 byte counters at a time, each
    // taking at most 255 steps before it is added up: the compiler turns the
    // inner loop into vector code, and a gigabyte is counted in about a
    // tenth of a second.
    constexpr size_t Lanes = 32;
    int64_t ends = 0;
    int64_t pairs = after_cr && data[0] == '\n' ? 1 : 0;
    const size_t inner = size - 1;  // bytes that have a next byte
    size_t i = 0;
    while (inner - i >= Lanes) {
        size_t steps = (inner - i) / Lanes;
        if (steps > 255) steps = 255;
        uint8_t lane_ends[Lanes] = {}, lane_pairs[Lanes] = {};
        for (size_t step = 0; step < steps; ++step, i += Lanes) {
            for (size_t lane = 0; lane < Lanes; ++lane) {
                const bool cr = data[i + lane] == '\r';
                lane_ends[lane] = static_cast<uint8_t>(lane_ends[lane] + (cr | (data[i + lane] == '\n')));
                lane_pairs[lane] = static_cast<uint8_t>(lane_pairs[lane] + (cr & (data[i + lane + 1] == '\n')));
            }
        }
        for (size_t lane = 0; lane < Lanes; ++lane) {
            ends += lane_ends[lane];
            pairs += lane_pairs[lane];
        }
    }
    for (; i < inner; ++i) {
        const bool cr = data[i] == '\r';
        ends += cr | (data[i] == '\n');
        pairs += cr & (data[i + 1] == '\n');
    }
    const char last = data[size - 1];
    ends += (last == '\r') | (last == '\n');
    after_cr = last == '\r';
    return ends - pairs;
}

void LineTally::Add(const char* data, size_t size) {
    if (size == 0) return;
    ends += CountLineEnds(data, size, after_cr);
    last = data[size - 1];
}

int64_t LineCount(const std::string& name, std::string& work_buffer) {
    if (work_buffer.size() < SmallestWorkBuffer) {
        FileError = ErrorBuffer;
        return -1;
    }
    int handle = -1;
    OpenFile(name, handle);
    if (handle == -1) return -1;
    const int64_t size = FileSize(name);
    if (size < 0) {
        CloseFile(handle);
        return -1;
    }
    LineTally tally;
    std::string last_piece;
    for (int64_t position = 0; position < size;) {
        const int64_t left = size - position;
        std::string& piece = left < static_cast<int64_t>(work_buffer.size())
                                 ? last_piece.assign(static_cast<size_t>(left), '\0')
                                 : work_buffer;
        SeekFile(handle, position);
        ReadBytes(handle, piece);
        if (FileError != 0) {
            CloseFile(handle);
            return -1;
        }
        tally.Add(piece.data(), piece.size());
        position += static_cast<int64_t>(piece.size());
    }
    CloseFile(handle);
    return tally.Lines();
}

int64_t PageCount(int64_t lines) {
    const int64_t pages = lines / LinesPerPage + 1;
    return pages > HighestPageCount ? HighestPageCount : pages;
}

std::string PageCountFieldText(int64_t pages) {
    const std::string digits = NumberText(pages);
    return Blanks(4 - static_cast<int>(digits.size())) + digits;
}
