// Line counting as the reader cuts lines, and the page count the converter
// stores in a document's 4-character field.
#include <gtest/gtest.h>

#include <random>

#include "files/text_reading.h"
#include "line_count.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {

// Lines of the text as the reader's own line-end rule finds them, with no
// limit on the length of a line.
int64_t ReaderLines(const std::string& text) {
    int64_t lines = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t left = text.size() - at;
        const LineCut cut = CutLine(text.data() + at, left, left);
        if (cut.consumed == 0) break;
        at += cut.consumed;
        ++lines;
    }
    return lines;
}

struct Case {
    const char* what;
    std::string text;
    int64_t lines;
    int64_t pages;
};

const Case cases[] = {
    {"empty", "", 0, 1},
    {"23 lines", Repeat("line\r\n", 23), 23, 1},
    {"24 lines", Repeat("line\r\n", 24), 24, 2},
    {"48 lines", Repeat("line\r\n", 48), 48, 3},
    {"no final line end", "one\r\ntwo", 2, 1},
    {"final line end", "one\r\ntwo\r\n", 2, 1},
    {"extra LFs after the last line", "one\r\ntwo\r\n\n\n", 4, 1},
    {"LF only", Repeat("line\n", 30), 30, 2},
    {"lone CR", "a\rb\rc\r", 3, 1},
    {"CR CR LF", "a\r\r\nb", 3, 1},
    {"LF CR", "a\n\rb", 3, 1},
    {"only line ends", "\r\n\r\n\n", 3, 1},
    {"Ctrl-Z after the last line end", "a\r\n\x1a", 2, 1},
    {"one byte", "x", 1, 1},
};

TEST(LineCount, CountsLinesAsTheReaderCutsThem) {
    TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir.Write("TEXT.TXT", c.text);
        std::string buffer(10000, '\0');
        EXPECT_EQ(LineCount(file, buffer), c.lines) << c.what;
        EXPECT_EQ(ReaderLines(c.text), c.lines) << c.what << " (the reader's rule)";
        EXPECT_EQ(PageCount(c.lines), c.pages) << c.what;
    }
}

TEST(LineCount, CrLfSplitAcrossTwoPiecesIsOneLineEnd) {
    TempDir dir;
    std::string buffer(256, '\0');
    struct Split {
        size_t cr_at;  // where the CR of the first line end lies
    };
    for (const Split split : {Split{254}, Split{255}, Split{256}}) {
        const std::string text = std::string(split.cr_at, 'x') + "\r\n" + "second line\r\n";
        const std::string file = dir.Write("SPLIT.TXT", text);
        EXPECT_EQ(LineCount(file, buffer), 2) << "CR at " << split.cr_at;
    }
}

TEST(LineCount, CountsBeyondSixteenBits) {
    TempDir dir;
    const std::string file = dir.Write("MANY.TXT", std::string(70000, '\n'));
    std::string buffer(10000, '\0');
    EXPECT_EQ(LineCount(file, buffer), 70000);
}

TEST(LineCount, FailsOnAShortBufferOrAMissingFile) {
    TempDir dir;
    const std::string file = dir.Write("A.TXT", "a\r\n");
    std::string short_buffer(255, '\0');
    EXPECT_EQ(LineCount(file, short_buffer), -1);
    std::string buffer(256, '\0');
    EXPECT_EQ(LineCount(file, buffer), 1);
    EXPECT_EQ(LineCount(dir.path() + "/MISSING.TXT", buffer), -1);
}

TEST(PageCount, HeldToWhatTheFieldShows) {
    struct PageCase {
        int64_t lines, pages;
        std::string field;
    };
    const PageCase page_cases[] = {
        {0, 1, "   1"},
        {622, 26, "  26"},
        {24 * 9998 + 23, 9999, "9999"},
        {24 * 9999, 9999, "9999"},  // 10000 pages do not fit
        {int64_t{1} << 40, 9999, "9999"},
    };
    for (const PageCase& c : page_cases) {
        EXPECT_EQ(PageCount(c.lines), c.pages) << c.lines << " lines";
        EXPECT_EQ(PageCountFieldText(PageCount(c.lines)), c.field) << c.lines << " lines";
    }
}

}  // namespace

// The counter runs 32 bytes at a time with byte counters that it empties
// every 255 steps; texts of every length around those edges, cut into pieces
// anywhere, must count as a byte-by-byte reading of the rule does.
TEST(CountLineEnds, AgreesWithTheRuleByteByByte) {
    std::mt19937 random(20261220);
    const char alphabet[] = {'\r', '\n', 'x'};
    for (size_t length : {1, 2, 31, 32, 33, 64, 255 * 32, 255 * 32 + 1, 255 * 32 + 33, 20000}) {
        std::string text(length, 'x');
        for (char& c : text) c = alphabet[random() % 3];
        int64_t expected = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++expected;
        const size_t cut = random() % length;
        bool after_cr = false;
        const int64_t counted = CountLineEnds(text.data(), cut, after_cr) +
                                CountLineEnds(text.data() + cut, length - cut, after_cr);
        EXPECT_EQ(counted, expected) << length << " bytes cut at " << cut;
    }
}
