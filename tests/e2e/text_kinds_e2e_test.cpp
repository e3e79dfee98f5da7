// Texts of two kinds end to end: kivo decides between a UTF-8 text and a PC
// text, or is told by --pc and --utf8, and says which on its message line.
#include <gtest/gtest.h>

#include <string>

#include "converter_e2e.h"
#include "document_layout.h"
#include "pty_screen.h"
#include "temp_dir.h"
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

}  // namespace
