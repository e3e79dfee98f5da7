// The rows of a UTF-8 text: what each column holds, where a row is cut, and
// the row as the printer gets it.
#include "utf8_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "char_width.h"
#include "utf8.h"

namespace {
// The columns of a row as UTF-8, '|' for a wide character's second column.
std::string Shown(const std::string& text, int columns, size_t& fit, int& used) {
    // The '#' filling makes a gap visible: a column that is counted in used but was never written
    // comes out as '#' and fails the comparison.
    std::vector<RowColumn> row(static_cast<size_t>(columns) + 1, RowColumn{'#', 0});
    fit = LayOutUtf8Row(text.data(), text.size(), row.data(), columns, used);
    std::string shown;
    for (int i = 0; i < used; ++i) {
        // This value marks the right half of a wide character and is no text of its own, so it
        // must not reach AppendUtf8.
        if (row[static_cast<size_t>(i)].character == WideCharacterRight) {
            shown += '|';
            continue;
        }
        AppendUtf8(shown, row[static_cast<size_t>(i)].character);
        // The mark belongs to the column of its base character and follows it in the text. On a
        // wide character it therefore comes before the '|' of the second column.
        if (row[static_cast<size_t>(i)].mark != 0) AppendUtf8(shown, row[static_cast<size_t>(i)].mark);
    }
    return shown;
}

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(Utf8Rows, ColumnsOfEachKindOfText) {
    const std::string wide = "\xe4\xb8\xad";  // 中
    struct Case {
        const char* what;
        // Some literals are split, as in "\xcc\x81" "a", because a hex escape takes in every hex
        // digit that follows and would swallow the letter.
        std::string text;
        int columns;
        std::string shown;
        // Bytes and columns differ. 64 wide characters fill 128 columns with 192 bytes. A mark
        // after 128 letters adds 2 bytes but no column, giving 130. A wide character after 127
        // letters would need columns 128 and 129, so the row ends early at 127 bytes.
        size_t fit;  // bytes laid out
    } cases[] = {
        {"ASCII", "plain", 128, "plain", 5},
        {"accents", "Caf\xc3\xa9 cr\xc3\xa8me", 128, "Caf\xc3\xa9 cr\xc3\xa8me", 12},
        {"curly quotes and euro", "\xe2\x80\x9cq\xe2\x80\x9d 5\xe2\x82\xac", 128,
         "\xe2\x80\x9cq\xe2\x80\x9d 5\xe2\x82\xac", 12},
        {"CJK", wide + "a", 128, wide + "|a", 4},
        {"emoji", "\xf0\x9f\x98\x80!", 128, "\xf0\x9f\x98\x80|!", 5},
        {"combining acute on e", "e\xcc\x81x", 128, "e\xcc\x81x", 4},
        {"combining mark on a wide character", wide + "\xcc\x81", 128, wide + "\xcc\x81|", 5},
        {"combining mark at the start", "\xcc\x81" "a", 128, " \xcc\x81" "a", 3},
        {"C0 controls as PC glyphs", std::string("\x01\x1b\x7f", 3), 128, "\xe2\x98\xba\xe2\x86\x90\xe2\x8c\x82", 3},
        {"ill-formed bytes, one glyph each", "a\xff\xc3(b", 128, "a\xef\xbf\xbd\xef\xbf\xbd(b", 5},
        {"a character cut at the line's end", "a\xe2\x82", 128, "a\xef\xbf\xbd\xef\xbf\xbd", 3},
        {"C1 control", "\xc2\x85", 128, "\xef\xbf\xbd", 2},
        {"wide in the last two columns", Repeated("a", 126) + wide, 128, Repeated("a", 126) + wide + "|", 129},
        {"wide straddling the last column", Repeated("a", 127) + wide, 128, Repeated("a", 127), 127},
        {"a mark after the last column stays", Repeated("a", 128) + "\xcc\x81" "b", 128,
         Repeated("a", 127) + "a\xcc\x81", 130},
        {"a tab past the last column ends the row", Repeated("a", 125) + "\tb", 128, Repeated("a", 125) + "   ", 126},
        {"300 wide characters", Repeated(wide, 300), 128, Repeated(wide + "|", 64), 192},
    };
    for (const Case& c : cases) {
        size_t fit = 0;
        int used = 0;
        EXPECT_EQ(Shown(c.text, c.columns, fit, used), c.shown) << c.what;
        EXPECT_EQ(fit, c.fit) << c.what;
    }
}

// A tab goes to the next multiple of 8 from every column it can stand in.
TEST(Utf8Rows, TabAtEveryColumnToTheNextStop) {
    for (int column = 0; column <= 9; ++column) {
        const std::string text = std::string(static_cast<size_t>(column), 'x') + "\tT";
        size_t fit = 0;
        int used = 0;
        const std::string shown = Shown(text, 128, fit, used);
        // From column 7 the stop is 8, one blank away; from column 8 it is 16, because a tab that
        // stands on a stop still moves a full 8 columns.
        const int stop = (column / 8 + 1) * 8;
        EXPECT_EQ(shown, std::string(static_cast<size_t>(column), 'x') +
                             std::string(static_cast<size_t>(stop - column), ' ') + "T")
            << column;
        // One column more than the stop, for the T after the tab.
        EXPECT_EQ(used, stop + 1) << column;
    }
}

// A long line is cut into rows of 128 columns, each ending on a whole
// character; a row never starts with the mark of the row before.
TEST(Utf8Rows, LongLinesAreCutIntoWholeRows) {
    const std::string line = Repeated("\xe4\xb8\xad", 300);
    std::vector<size_t> rows;
    for (size_t at = 0; at < line.size();) {
        const size_t fit = Utf8RowFit(line.data() + at, line.size() - at);
        // This has to be an ASSERT: with a fit of 0 the position would not advance and the loop
        // would never end.
        ASSERT_GT(fit, 0u);
        rows.push_back(fit);
        at += fit;
    }
    // Each full row takes 64 characters of 3 bytes, or 192. Four rows use 256 of the 300
    // characters, and the remaining 44 make 132 bytes.
    EXPECT_EQ(rows, (std::vector<size_t>{192, 192, 192, 192, 132}));
    // A byte that is no character still counts as one, so a caller stepping by the fit gets past
    // it.
    EXPECT_EQ(Utf8RowFit("\xff", 1), 1u);
}

TEST(Utf8Rows, PrintedRowIsTheShownText) {
    // Tabs are printed as the blanks they cover, seven in "a\tb", and the blanks at the end of a
    // row are dropped while leading ones stay.
    struct Case {
        std::string row;
        std::string printed;
    } cases[] = {
        {"a\tb", "a       b"},
        {"\tTabbed line   ", "        Tabbed line"},
        {"Caf\xc3\xa9 \xe4\xb8\xad!", "Caf\xc3\xa9 \xe4\xb8\xad!"},
        {"bad \xff", "bad \xef\xbf\xbd"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The function appends, so each case needs an empty text to start from.
        std::string out;
        AppendUtf8RowText(out, c.row.data(), c.row.size());
        EXPECT_EQ(out, c.printed) << c.row;
    }
}
}  // namespace
