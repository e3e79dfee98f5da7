// The pop-up on documents made by kivo: the product manual, a document made
// from a PC text and one from a UTF-8 text, a renamed one, a truncated one,
// and a program that only starts as a document does. A document shows its
// text from its own text start, its name in the bar and its page count
// beside PAGE:; everything else is read from byte 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "converter_e2e.h"
#include "popup_host_fixture.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {
using namespace popup_host;
namespace fs = std::filesystem;

// Converts text, written as name, with kivo in dir; the document's path.
std::string Converted(const TempDir& dir, const std::string& name, const std::string& text,
                      const std::vector<std::string>& options = {}) {
    std::ofstream(dir.path() + "/" + name, std::ios::binary) << text;
    std::vector<std::string> words = options;
    words.push_back(name);
    PtyScreen kivo(Kivo(dir.path(), words));
    EXPECT_TRUE(kivo.WaitForText(7, 3, "Press any key.", Long)) << kivo.RowText(5) << kivo.RowText(6);
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(Long), 0) << kivo.Output();
    const std::string stem = name.substr(0, name.find('.'));
    std::string upper;
    for (const char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dir.path() + "/" + upper + ".EXE";
}

// Alt-R in kivopop in dir, the first file of the picker (the only one) opened.
void OpenOnlyFile(PtyScreen& screen) {
    ASSERT_TRUE(screen.WaitForText(3, 1, "$ ", Long));
    screen.Send("\x1br");
    ASSERT_TRUE(screen.WaitFor([&] { return PopUpShown(screen); }, Long));
    screen.Send("\r");
}

struct Case {
    const char* what;
    std::string bar_start;  // the bar's first characters
    std::string page;       // the page display
    std::string first_row;  // row 2 begins so
};

void ExpectShown(const TempDir& dir, const Case& c) {
    SCOPED_TRACE(c.what);
    PtyOptions options = Kivopop({});
    options.cwd = dir.path();
    PtyScreen screen(options);
    OpenOnlyFile(screen);
    EXPECT_TRUE(screen.WaitForText(2, 1, c.first_row, Long)) << screen.RowText(2);
    EXPECT_EQ(screen.RowText(1).substr(0, c.bar_start.size()), c.bar_start);
    EXPECT_EQ(screen.RowText(1).substr(56, c.page.size()), c.page) << screen.RowText(1);
    screen.Send("\x1b");
    EXPECT_TRUE(screen.WaitFor([&] { return PopUpGone(screen); }, Long));
}

TEST(PopUpDocuments, TheProductManualShowsItsText) {
    TempDir dir;
    fs::copy_file(BinaryPath("KIVO-DOC.EXE"), dir.path() + "/KIVO-DOC.EXE");
    ExpectShown(dir, {"the manual", "KIVO-DOC   PGUP", "PAGE:1/", "KIVO - THE ADD-ON TEXT READER"});
}

TEST(PopUpDocuments, ConvertedPcAndUtf8TextsAndARenamedDocument) {
    const std::string pc_text = "First line of the PC text \x82t\xe9\r\nSecond line\r\n";
    const std::string utf8_text = "Caf\xc3\xa9 first line\n\tTabbed line\n";
    {
        TempDir dir;
        const std::string document = Converted(dir, "notes.txt", pc_text);
        ASSERT_EQ(unlink((dir.path() + "/notes.txt").c_str()), 0);
        ExpectShown(dir, {"a document from a PC text", "NOTES      PGUP", "PAGE:1/   1", "First line of the PC text"});
        // Renamed, it is still the same document.
        ASSERT_EQ(rename(document.c_str(), (dir.path() + "/renamed.bin").c_str()), 0);
        ExpectShown(dir, {"a renamed document", "NOTES      PGUP", "PAGE:1/   1", "First line of the PC text"});
    }
    {
        TempDir dir;
        Converted(dir, "today.txt", utf8_text);
        ASSERT_EQ(unlink((dir.path() + "/today.txt").c_str()), 0);
        ExpectShown(dir, {"a document from a UTF-8 text", "TODAY      PGUP", "PAGE:1/   1", "Caf\u00e9 first line"});
    }
    // The kind the document records holds, not what its first bytes suggest.
    TempDir dir;
    Converted(dir, "today.txt", utf8_text, {"--pc"});
    ASSERT_EQ(unlink((dir.path() + "/today.txt").c_str()), 0);
    ExpectShown(dir, {"the same bytes made a PC text", "TODAY      PGUP", "PAGE:1/   1", "Caf\u251c\u2310 first line"});
}

TEST(PopUpDocuments, ATruncatedDocumentAndALookAlikeAreReadFromByteZero) {
    TempDir dir;
    const std::string document = Converted(dir, "notes.txt", "Some text\r\n");
    ASSERT_EQ(unlink((dir.path() + "/notes.txt").c_str()), 0);
    ASSERT_EQ(truncate(document.c_str(), 20000), 0);  // cut inside its stub
    ExpectShown(dir, {"a truncated document", "KIVPOP     PGUP", "PAGE: 1", "\u2302ELF"});
    ASSERT_EQ(unlink(document.c_str()), 0);
    // An ordinary program: an ELF file of more than a stub's size.
    fs::copy_file("/bin/ls", dir.path() + "/LS");
    ExpectShown(dir, {"an ordinary program", "KIVPOP     PGUP", "PAGE: 1", "\u2302ELF"});
}
}  // namespace
