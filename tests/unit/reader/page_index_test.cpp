// The page index: how the text is cut into rows and pages, where each page
// starts, and the reading of known pages again.
#include "page_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_builder.h"
#include "document_layout.h"
#include "files/text_reading.h"
#include "headless_backend.h"
#include "reader_state.h"
#include "startup.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {
// Bytes that stand in for the stub in front of the text: any line end in
// them would show if the reader started reading before TextOrigin.
std::string FakeStub() { return std::string(static_cast<size_t>(TextOrigin), '#'); }

std::vector<std::string> NumberedRows(int count) {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back("line " + std::to_string(i));
    return rows;
}

class PageIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetReader();
        SetDocumentFields("     DOC.EXE", "   8");
    }
    void TearDown() override { CloseDocument(); }

    static void CloseDocument() {
        CloseFile(DocumentHandle);
        DocumentHandle = -1;
    }

    // Writes a document holding text and starts the reader on it.
    void StartOn(const std::string& text, const std::string& command_tail = "") {
        path_ = dir_.Write("DOC.EXE", AssembleDocument(FakeStub(), "DOC.EXE", "   8", text));
        StartReader(path_, command_tail);
    }

    // The rows of the page on screen, trailing blanks included.
    static void ExpectPage(const std::vector<std::string>& rows, int first, const std::string& what) {
        for (int r = 0; r < PageRows; ++r) {
            const size_t at = static_cast<size_t>(first + r);
            const std::string expected = Padded(at < rows.size() ? rows[at] : "", RowLength);
            EXPECT_EQ(PageLines[r], expected) << what << ", row " << r + 1;
        }
    }

    TempDir dir_;
    std::string path_;
};

// Each text against the rows it must make, page after page, as PgDn reaches
// them: the pages that exist, and no page after the last.
TEST_F(PageIndexTest, TextIsCutIntoRowsAndPages) {
    const std::string long_line(300, 'L');
    const std::string exact_line(128, 'E');
    std::vector<std::string> after_long = {long_line.substr(0, 128), long_line.substr(128, 128),
                                           long_line.substr(256)};
    for (const std::string& row : NumberedRows(30)) after_long.push_back(row);
    std::vector<std::string> ctrl_z_at_page_start = NumberedRows(24);
    ctrl_z_at_page_start.push_back("");

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
        int pages;
    };
    const Case cases[] = {
        {"empty text", "", {}, 1},
        {"48 lines ending in CR LF", NumberedLines(48, "line %d"), NumberedRows(48), 2},
        {"49 lines", NumberedLines(49, "line %d"), NumberedRows(49), 3},
        {"line of exactly 128 characters", exact_line + "\r\nnext\r\n", {exact_line, "", "next"}, 1},
        {"line of 300 characters", long_line + "\r\n" + NumberedLines(30, "line %d"), after_long, 2},
        {"CR LF and Ctrl-Z at a page start", NumberedLines(24, "line %d") + "\x1a", ctrl_z_at_page_start, 2},
        {"Ctrl-Z before the CR", "one\x1a\r\ntwo\r\n", {"one", "two"}, 1},
        {"last line without an end", "first\r\nlast one", {"first", "last one"}, 1},
        {"LF-only line ends", NumberedLines(30, "line %d", "\n"), NumberedRows(30), 2},
        {"CR-only line ends", "alpha\rbeta\rgamma\r", {"alpha", "beta", "gamma"}, 1},
        {"CR at the end of a 128-byte read", std::string(127, 'c') + "\rdelta", {std::string(127, 'c'), "delta"}, 1},
        {"empty lines", "\r\n\r\nafter\r\n", {"", "", "after"}, 1},
        {"tabs and control bytes stay", "a\tb\x01\x1b[2J\x7f\r\n", {"a\tb\x01\x1b[2J\x7f"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReader();
        StartOn(c.text);
        EXPECT_EQ(CurrentPage, 1);
        ExpectPage(c.rows, 0, "page 1");
        for (int page = 2; page <= c.pages; ++page) {
            AdvancePage();
            ASSERT_EQ(CurrentPage, page);
            ExpectPage(c.rows, (page - 1) * PageRows, "page " + std::to_string(page));
        }
        // No page after the last: PgDn changes nothing.
        const std::string last_row = PageLines[0];
        AdvancePage();
        EXPECT_EQ(CurrentPage, c.pages);
        EXPECT_EQ(LastPage, c.pages);
        EXPECT_EQ(PageLines[0], last_row);
        CloseDocument();
    }
}

TEST_F(PageIndexTest, PageStartsAreRecordedInOrderAndNeverChange) {
    // "line 1\r\n" .. "line 9\r\n" are 8 bytes, "line 10\r\n" on 9.
    StartOn(NumberedLines(80, "line %d"));
    const int64_t page2 = TextOrigin + 9 * 8 + 15 * 9;
    const int64_t page3 = page2 + 24 * 9;
    EXPECT_EQ(PageStart(1), TextOrigin);
    EXPECT_EQ(PageStart(2), 1) << "a page not reached has no known start";
    AdvancePage();
    AdvancePage();
    ASSERT_EQ(LastPage, 3);
    EXPECT_EQ(PageStart(2), page2);
    EXPECT_EQ(PageStart(3), page3);
    EXPECT_EQ(FilePos(DocumentHandle), page3 + 24 * 9) << "the position follows page 3";

    // Back to the start and forward again over known pages.
    ShowKnownPage(1);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(PageLines[0], Padded("line 1", RowLength));
    AdvancePage();
    AdvancePage();
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(LastPage, 3);
    EXPECT_EQ(PageStarts, (std::vector<int64_t>{TextOrigin, page2, page3}));
    EXPECT_EQ(PageLines[0], Padded("line 49", RowLength));

    // One page further is new and recorded once.
    AdvancePage();
    EXPECT_EQ(LastPage, 4);
    EXPECT_EQ(PageStart(4), page3 + 24 * 9);
    EXPECT_EQ(PageLines[7], Padded("line 80", RowLength));
    EXPECT_EQ(PageLines[8], Padded("", RowLength));
}

TEST_F(PageIndexTest, KnownPagesReadTheSameRowsAgain) {
    StartOn(NumberedLines(100, "line %d"));
    std::vector<std::string> first_seen[5];
    first_seen[0].assign(PageLines, PageLines + PageRows);
    for (int page = 2; page <= 5; ++page) {
        AdvancePage();
        first_seen[page - 1].assign(PageLines, PageLines + PageRows);
    }
    const int order[] = {3, 1, 5, 2, 4, 4};
    for (int page : order) {
        ShowKnownPage(page);
        EXPECT_EQ(CurrentPage, page);
        EXPECT_EQ(std::vector<std::string>(PageLines, PageLines + PageRows), first_seen[page - 1])
            << "page " << page;
    }
    // Pages out of the known range are kept within it.
    ShowKnownPage(9);
    EXPECT_EQ(CurrentPage, 5);
    ShowKnownPage(0);
    EXPECT_EQ(CurrentPage, 1);
}

// Far beyond 2000 pages the index keeps growing and every start stays exact.
TEST_F(PageIndexTest, ThousandsOfPagesAreIndexed) {
    constexpr int pages = 3001;
    std::string text;
    for (int page = 1; page <= pages; ++page) {
        text += "page " + std::to_string(page) + "\r\n";
        for (int row = 2; row <= PageRows; ++row) text += "r\r\n";
    }
    StartOn(text);
    while (true) {
        const int before = CurrentPage;
        AdvancePage();
        if (CurrentPage == before) break;
        ASSERT_EQ(PageLines[0], Padded("page " + std::to_string(CurrentPage), RowLength));
    }
    EXPECT_EQ(LastPage, pages);
    ShowKnownPage(2500);
    EXPECT_EQ(PageLines[0], Padded("page 2500", RowLength));
    ShowKnownPage(pages);
    EXPECT_EQ(PageLines[0], Padded("page 3001", RowLength));
}

TEST_F(PageIndexTest, ADocumentThatCannotBeOpenedShowsBlankPages) {
    StartReader(dir_.path() + "/MISSING.EXE", "");
    EXPECT_EQ(DocumentHandle, -1);
    ExpectPage({}, 0, "page 1");
    AdvancePage();
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(LastPage, 1);
}

TEST_F(PageIndexTest, TopicModeReadsFromTheOffsetWhateverThePage) {
    const std::string text = NumberedLines(60, "line %d");
    const int64_t line_10 = TextOrigin + 9 * 8;
    StartOn(text, std::to_string(line_10));
    ASSERT_TRUE(TopicMode);
    const std::vector<std::string> rows = NumberedRows(60);
    ExpectPage(std::vector<std::string>(rows.begin() + 9, rows.end()), 0, "topic");
    // Page commands read again from the offset.
    ShowKnownPage(1);
    EXPECT_EQ(PageLines[0], Padded("line 10", RowLength));
    // An offset inside a line starts the first row there.
    CloseDocument();
    ResetReader();
    StartOn(text, std::to_string(line_10 + 2));
    EXPECT_EQ(PageLines[0], Padded("ne 10", RowLength));
}

TEST_F(PageIndexTest, TopicOffsetsOutsideTheTextShowBlankRows) {
    const std::string text = NumberedLines(30, "line %d");
    const struct Case {
        const char* what;
        int64_t offset;
    } cases[] = {
        {"negative", -5},
        {"at the end", TextOrigin + static_cast<int64_t>(text.size())},
        {"beyond the end", TextOrigin + 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReader();
        StartOn(text, std::to_string(c.offset));
        ASSERT_TRUE(TopicMode);
        ExpectPage({}, 0, "topic");
        CloseDocument();
    }
}
}  // namespace
