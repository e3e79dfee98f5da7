// The page index: where each page starts, the furthest page reached, the page
// on screen and its 24 rows (of 256 characters in a document, 128 in the
// pop-up: the row length of the reading settings).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int PageRows = 24;
constexpr int RowLength = 256;  // a document's rows
constexpr int LineBufferLength = 128;

// The start of each page reached: a list that only grows at its end (or is
// emptied), in memory of its own, so that the reader stub carries no vector.
class PageStartList {
public:
    size_t size() const { return count_; }
    int64_t operator[](size_t index) const { return starts_[index]; }
    void push_back(int64_t start);
    void clear() { count_ = 0; }
    // The starts as a vector, for whoever keeps or compares them.
    operator std::vector<int64_t>() const { return std::vector<int64_t>(starts_, starts_ + count_); }
    friend bool operator==(const PageStartList& list, const std::vector<int64_t>& starts) {
        return std::vector<int64_t>(list) == starts;
    }

private:
    int64_t* starts_ = nullptr;
    size_t count_ = 0, room_ = 0;
};

// PageStart(n) for n = 1..LastPage; grows with the text, no page limit.
extern PageStartList PageStarts;  // index 0 = page 1
int64_t PageStart(int page);
extern int LastPage;
extern int CurrentPage;
extern std::string (&PageLines)[PageRows];  // row r shown on screen row r + 1
extern std::string& LineBuffer;

// Starts the index for a file whose first page begins at first_page.
void ResetPageIndex(int64_t first_page);
// The next row of the text from the file position, as ReadPage reads it;
// valid until the next read.
std::string_view ReadRow();
// Fills PageLines with the 24 rows after the file position (in TopicMode
// from StartOffset).
void ReadPage();
// Shows a known page: seek to its start, read it.
void ShowKnownPage(int page);
// To the page after CurrentPage, recording its start; nothing at the end.
void AdvancePage();
// Shows a page, reading forward from the furthest page reached when it is
// not known yet; stops at the last page of the text.
void ReachPage(int page);
