// The converter's line counter and page count. Lines end as the reader cuts
// them (LF, CR LF, a lone CR), so the page count stored in a document agrees
// with the pages the reader shows.
#include "line_count.h"

#include <cstdint>

#include "file_error.h"
#include "file_reading.h"
#include "files.h"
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
    // to its CR. Counted branch-free in runs of at most 255 bytes into byte
    // counters, which the compiler turns into vector code: a gigabyte's
    // count takes a small part of a second.
    int64_t ends = 0;
    int64_t pairs = after_cr && data[0] == '\n' ? 1 : 0;
    const size_t inner = size - 1;  // bytes that have a next byte
    for (size_t i = 0; i < inner;) {
        const size_t run = inner - i < 255 ? inner - i : 255;
        uint8_t run_ends = 0, run_pairs = 0;
        for (size_t k = i; k < i + run; ++k) {
            const bool cr = data[k] == '\r';
            run_ends = static_cast<uint8_t>(run_ends + (cr | (data[k] == '\n')));
            run_pairs = static_cast<uint8_t>(run_pairs + (cr & (data[k + 1] == '\n')));
        }
        ends += run_ends;
        pairs += run_pairs;
        i += run;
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
