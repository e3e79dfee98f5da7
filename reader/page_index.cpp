// The page index: the start of every page reached so far, the page on
// screen, and the reading of one page of 24 rows through the line buffer.
#include "page_index.h"

#include "files/text_reading.h"
#include "lasting.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "utf8_rows.h"

namespace {
Lasting<std::string[PageRows]> page_lines;
constinit Lasting<std::string> line_buffer;
}  // namespace

constinit PageStartList PageStarts;  // all zeros: no start code
int LastPage = 1;
int CurrentPage = 1;
std::string (&PageLines)[PageRows] = page_lines.value;
std::string& LineBuffer = line_buffer.value;

// Room for twice as many starts whenever it is full.
void PageStartList::push_back(int64_t start) {
    if (count_ == room_) {
        room_ = room_ != 0 ? room_ * 2 : 256;
        auto* grown = static_cast<int64_t*>(operator new(room_ * sizeof(int64_t)));
        for (size_t i = 0; i < count_; ++i) grown[i] = starts_[i];
        operator delete(starts_);
        starts_ = grown;
    }
    starts_[count_++] = start;
}

// 1 stands for a start not yet known; it is never used for positioning.
int64_t PageStart(int page) {
    if (page < 1 || page > static_cast<int>(PageStarts.size())) return 1;
    return PageStarts[static_cast<size_t>(page - 1)];
}

void ResetPageIndex(int64_t first_page) {
    PageStarts.clear();
    PageStarts.push_back(first_page);
    LastPage = 1;
    CurrentPage = 1;
    LineBuffer.assign(LineBufferLength, ' ');
    for (std::string& row : PageLines) row.assign(static_cast<size_t>(Settings->row_length), ' ');
}

// A PC text's rows are cut at 128 bytes, a UTF-8 text's at 128 columns.
std::string_view ReadRow() {
    return Utf8Text ? NextRow(DocumentHandle, Utf8RowWindow, Utf8RowFit) : NextLine(DocumentHandle, LineBuffer.size());
}

void ReadPage() {
    // A negative offset cannot be reached: the screen holds blank rows
    // instead of whatever the position happened to be.
    const bool unreachable = TopicMode && StartOffset < 0;
    if (TopicMode && !unreachable) SeekFile(DocumentHandle, StartOffset);
    const size_t row_length = static_cast<size_t>(Settings->row_length);
    for (std::string& row : PageLines) {
        if (unreachable || AtEndOfFile(DocumentHandle) != 0) {
            row.assign(row_length, ' ');
            continue;
        }
        // A UTF-8 row may hold more bytes than its columns: it is padded,
        // never cut.
        // (Cleared and appended to: the reader has no other use for a
        // string's assignment.)
        row.clear();
        row += ReadRow();
        if (row.size() < row_length) row.resize(row_length, ' ');
    }
}

void ShowKnownPage(int page) {
    if (page < 1) page = 1;
    if (page > LastPage) page = LastPage;
    CurrentPage = page;
    SeekFile(DocumentHandle, PageStart(page));
    ReadPage();
}

void AdvancePage() {
    if (AtEndOfFile(DocumentHandle) != 0) return;
    const int next = CurrentPage + 1;
    if (next <= LastPage) {
        // Known pages keep their recorded start.
        ShowKnownPage(next);
        return;
    }
    const int64_t start = FilePos(DocumentHandle);
    if (start < 0) return;
    PageStarts.push_back(start);
    LastPage = next;
    CurrentPage = next;
    ReadPage();
}

void ReachPage(int page) {
    if (page <= LastPage) {
        ShowKnownPage(page);
        return;
    }
    ShowKnownPage(LastPage);
    while (CurrentPage < page) {
        const int before = CurrentPage;
        AdvancePage();
        if (CurrentPage == before) return;
    }
}
