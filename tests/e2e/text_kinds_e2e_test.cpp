// Texts of two kinds end to end: kivo decides between a UTF-8 text and a PC
// text, or is told by --pc and --utf8, and says which on its message line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_e2e.h"
#include "document_layout.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "utf8_text_table.h"
#include "stub_layout.h"

namespace {

// The example a new user meets first: accents, a dash, curly quotes, the
// euro sign and a tab.
const std::string TodaysText =
    "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d, 5 \xe2\x82\xac and "
    "na\xc3\xafve r\xc3\xa9sum\xc3\xa9.\n\tTabbed line\n";
const std::string PcText = "Caf\x82 cr\x8ame \xc9\xcd\xbb\r\n";

TEST(TextKindsE2e, ConverterChoosesAndSaysWhichAndTheOptionsForceIt) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string text;
        char field;
        std::string message;
    } cases[] = {
        {"a text of today", {"a.txt"}, TodaysText, 'U', "File copied. It is shown as UTF-8 text."},
        {"a PC text", {"a.txt"}, PcText, 'P', "File copied. It is shown as PC text (code page 437)."},
        {"--pc", {"--pc", "a.txt"}, TodaysText, 'P', "File copied. It is shown as PC text (code page 437)."},
        {"--utf8", {"--utf8", "a.txt"}, PcText, 'U', "File copied. It is shown as UTF-8 text."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("a.txt", c.text);
        PtyScreen kivo(Kivo(dir.path(), c.words));
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << c.what << "\n" << kivo.Output();
        EXPECT_EQ(kivo.Text(6, 3, static_cast<int>(c.message.size())), c.message) << c.what;
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0) << c.what;
        const std::string document = dir.Read("A.EXE");
        ASSERT_GT(document.size(), static_cast<size_t>(TextOrigin)) << c.what;
        EXPECT_EQ(document.substr(static_cast<size_t>(TextOrigin)), c.text) << c.what;
        EXPECT_EQ(document[TextKindFieldOffset], c.field) << c.what;
    }
}

// The document of a UTF-8 text in a real terminal, at 80 x 25 and larger,
// in a UTF-8 locale and in C: each row as the table says.
TEST(TextKindsE2e, DocumentShowsAUtf8TextRowByRow) {
    const std::vector<Row> rows = KindsOfLines();
    TempDir dir;
    dir.Write("a.txt", TextOf(rows));
    {
        // The ill-formed byte would make it a PC text: --utf8 keeps it UTF-8.
        PtyScreen kivo(Kivo(dir.path(), {"--utf8", "a.txt"}));
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << kivo.Output();
        kivo.Send("x");
        ASSERT_EQ(kivo.WaitExit(), 0);
    }
    struct Case {
        const char* locale;
        int rows, columns;
    } cases[] = {{"C.UTF-8", 25, 80}, {"C", 25, 80}, {"C.UTF-8", 30, 100}};
    for (const Case& c : cases) {
        PtyOptions options;
        options.argv = {dir.path() + "/A.EXE"};
        options.cwd = dir.path();
        options.env = {{"LANG", c.locale}, {"LC_ALL", c.locale}};
        options.rows = c.rows;
        options.columns = c.columns;
        PtyScreen shown(options);
        const bool utf8 = std::string(c.locale) == "C.UTF-8";
        for (size_t i = 0; i < rows.size() && i < 24; ++i) {
            const std::string& expected = utf8 ? rows[i].utf8 : rows[i].seven;
            const int row = static_cast<int>(i) + 2;
            EXPECT_TRUE(RowStartsWith(shown, row, expected)) << c.locale << " row " << row << ": " << shown.RowText(row);
        }
        shown.Send("\x1b[6~");  // PgDn: the rows after the first 24
        for (size_t i = 24; i < rows.size(); ++i) {
            const std::string& expected = utf8 ? rows[i].utf8 : rows[i].seven;
            const int row = static_cast<int>(i) - 24 + 2;
            EXPECT_TRUE(RowStartsWith(shown, row, expected)) << c.locale << " row " << row << ": " << shown.RowText(row);
        }
        shown.Send("\x1b");
        EXPECT_EQ(shown.WaitExit(), 0) << c.locale;
    }
}

// The sideways shift counts columns: shifted 48 columns right, the wide
// character of columns 127 and 128 shows in screen columns 79 and 80, and
// a wide character cut by the window's left edge shows as a blank.
TEST(TextKindsE2e, SidewaysShiftCountsColumns) {
    TempDir dir;
    std::string letters;  // column c holds letter (c - 1) mod 26: where the shift stands
    for (int c = 0; c < 200; ++c) letters += static_cast<char>('A' + c % 26);
    dir.Write("a.txt", Repeated("a", 126) + Wide + "\n" + Repeated(Wide, 60) + "\n" + letters + "\n");
    {
        PtyScreen kivo(Kivo(dir.path(), {"a.txt"}));
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << kivo.Output();
        kivo.Send("x");
        ASSERT_EQ(kivo.WaitExit(), 0);
    }
    PtyOptions options;
    options.argv = {dir.path() + "/A.EXE"};
    options.cwd = dir.path();
    PtyScreen shown(options);
    ASSERT_TRUE(shown.WaitForText(3, 1, Wide + " " + Wide));
    // 48 columns right, 8 keys at a time: the keyboard holds 15 keys ahead,
    // as the PC's did, and drops the rest while the screen is still drawn.
    for (int shift = 8; shift <= 48; shift += 8) {
        std::string right;
        for (int i = 0; i < 8; ++i) right += "\x1b[C";
        shown.Send(right);
        ASSERT_TRUE(shown.WaitForText(4, 1, std::string(1, static_cast<char>('A' + shift % 26))))
            << shift << ": " << shown.RowText(4);
    }
    EXPECT_TRUE(shown.WaitForText(2, 79, Wide)) << shown.RowText(2);
    EXPECT_TRUE(shown.WaitForText(2, 77, "aa")) << shown.RowText(2);
    shown.Send("\x1b[C");  // FirstColumn 50: the row of wide ones starts in a second half
    EXPECT_TRUE(shown.WaitForText(3, 1, " " + Wide + " ")) << shown.RowText(3);
    EXPECT_TRUE(shown.WaitForText(2, 78, Wide)) << shown.RowText(2);
    shown.Send("\x1b");
    EXPECT_EQ(shown.WaitExit(), 0);
}

}  // namespace
