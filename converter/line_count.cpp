// The converter's line counter and page count. Lines end as the reader cuts
// them (LF, CR LF, a lone CR), so the page count stored in a document agrees
// with the pages the reader shows.
#include "line_count.h"

#include "file_error.h"
#include "file_reading.h"
#include "files.h"
#include "text.h"

namespace {
constexpr size_t SmallestWorkBuffer = 256;
// FileError for a buffer too short to work with.
constexpr int ErrorBuffer = 83;
}  // namespace

int64_t CountLineEnds(const char* data, size_t size, bool& after_cr) {
    int64_t ends = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // LF right after CR belongs to the same line end.
        if (c == '\r' || (c == '\n' && !after_cr)) ++ends;
        after_cr = c == '\r';
    }
    return ends;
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
    int64_t ends = 0;
    int64_t position = 0;
    bool after_cr = false;
    char last = '\n';
    while (position < size) {
        const int64_t left = size - position;
        const size_t piece = left < static_cast<int64_t>(work_buffer.size())
                                 ? static_cast<size_t>(left)
                                 : work_buffer.size();
        std::string block(piece, '\0');
        SeekFile(handle, position);
        ReadBytes(handle, block);
        if (FileError != 0) {
            CloseFile(handle);
            return -1;
        }
        ends += CountLineEnds(block.data(), piece, after_cr);
        last = block[piece - 1];
        position += static_cast<int64_t>(piece);
    }
    CloseFile(handle);
    // A last line without a line end is a line all the same.
    return last == '\r' || last == '\n' ? ends : ends + 1;
}

int64_t PageCount(int64_t lines) {
    const int64_t pages = lines / LinesPerPage + 1;
    return pages > HighestPageCount ? HighestPageCount : pages;
}

std::string PageCountFieldText(int64_t pages) {
    const std::string digits = NumberText(pages);
    return Blanks(4 - static_cast<int>(digits.size())) + digits;
}
