// The file picker over a directory of its own: which names it lists and in
// what order, the box and its colours, the keys that move and that choose,
// and an empty directory.
#include "pick_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cell_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "backend.h"
#include "headless_backend.h"
#include "input/input.h"
#include "loop_fixture.h"
#include "temp_dir.h"
#include "screen/text_memory.h"

namespace {

// Names F01.TXT to Fnn.TXT.
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back((i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT");
    return names;
}

std::string Cells(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += CellByte(CellAt(row, column + i));
    return text;
}

class PickFileTest : public testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        char here[4096];
        previous_ = getcwd(here, sizeof here) ? here : "/";
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        // The interrupted program's screen: dots everywhere.
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) CellAt(row, column) = Cell{'.', 0x07};
        alarm(60);  // a wait that never ends fails instead of hanging
    }
    void TearDown() override {
        alarm(0);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    // Files of these names in the current directory.
    static void Files(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            FILE* file = std::fopen(name.c_str(), "wb");
            ASSERT_NE(file, nullptr) << name;
            std::fputs("text\r\n", file);
            std::fclose(file);
        }
    }
    // A new empty directory inside the test's, made current.
    void InNewDirectory(const std::string& name) {
        const std::string path = dir_.path() + "/" + name;
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        ASSERT_EQ(chdir(path.c_str()), 0);
    }
    TempDir dir_;

private:
    std::string previous_;
};

TEST_F(PickFileTest, KeysChooseAName) {
    struct Case {
        const char* what;
        int files;
        std::string keys;
        int result;
        const char* name;
    };
    const Case cases[] = {
        {"Enter on the first", 3, "\r", 13, "F01.TXT"},
        {"Down on the third changes nothing", 3, Xterm::Down + Xterm::Down + Xterm::Down + "\r", 13, "F03.TXT"},
        {"Enter on the fifth", 9, Xterm::Down + Xterm::Down + Xterm::Down + Xterm::Down + "\r", 13, "F05.TXT"},
        {"F1 opens", 3, Xterm::Down + Xterm::F1, -59, "F02.TXT"},
        {"the space bar opens", 3, " ", 32, "F01.TXT"},
        {"a letter opens, no search by letter", 9, "f", 'f', "F01.TXT"},
        {"Right opens", 3, Xterm::Right, -77, "F01.TXT"},
        {"Escape cancels", 3, Xterm::Down + Xterm::Escape, 27, "F02.TXT"},
        {"Page down twice and End reach the 40th", 40, Xterm::PageDown + Xterm::PageDown + Xterm::End + "\r", 13,
         "F40.TXT"},
        {"Up at the top changes nothing", 40, Xterm::Up + "\r", 13, "F01.TXT"},
    };
    for (const Case& c : cases) {
        InNewDirectory(c.what);
        Files(Numbered(c.files));
        HeadlessInput(c.keys);
        std::string name = "ignored";
        int result = 0;
        PickFile(name, result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

TEST_F(PickFileTest, ThreeFilesInABoxOfRows2To6) {
    Files({"ZZ.TXT", "A.TXT", "README"});
    HeadlessInput("\r");
    std::string name;
    int result = 0;
    PickFile(name, result);
    const std::string expected[] = {
        "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
        "\xBA" "A.TXT       " "\xBA",
        "\xBA" "README      " "\xBA",
        "\xBA" "ZZ.TXT      " "\xBA",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    };
    for (int row = 2; row <= 6; ++row) {
        EXPECT_EQ(Cells(row, 62, 14), expected[row - 2]) << "row " << row;
        // Around the box the interrupted program's screen stays.
        EXPECT_EQ(Cells(row, 61, 1), ".");
        EXPECT_EQ(Cells(row, 76, 1), ".");
    }
    EXPECT_EQ(Cells(1, 62, 14), std::string(14, '.'));
    EXPECT_EQ(Cells(7, 62, 14), std::string(14, '.'));
    EXPECT_EQ(name, "A.TXT");
}

TEST_F(PickFileTest, FortyFilesScrollInABoxOfRows2To18) {
    Files(Numbered(40));
    HeadlessInput(Xterm::PageDown + Xterm::PageDown + Xterm::End + Xterm::Escape);
    std::string name;
    int result = 0;
    PickFile(name, result);
    EXPECT_EQ(result, 27);
    EXPECT_EQ(Cells(2, 62, 1), "\xC9");
    EXPECT_EQ(Cells(18, 62, 1), "\xC8");
    EXPECT_EQ(Cells(19, 62, 14), std::string(14, '.'));
    // The last window: names 26 to 40, the 40th highlighted.
    for (int row = 3; row <= 17; ++row)
        EXPECT_EQ(Cells(row, 63, 12), Numbered(40)[static_cast<size_t>(row + 22)] + "     ") << row;
}

TEST_F(PickFileTest, EveryRegularFileByItsDosNameSortedAsPaddedNames) {
    Files({"zz.txt", "README", "AB.TXT", "AB", "ABC", ".profile", "a long name.text"});
    ASSERT_EQ(mkdir((dir_.path() + "/SUBDIR").c_str(), 0755), 0);
    HeadlessInput(Xterm::Escape);
    std::string name;
    int result = 0;
    PickFile(name, result);
    // A blank sorts before a dot, a dot before letters and digits; a dot
    // file and a long name show by their short aliases.
    const char* expected[] = {"AB          ", "AB.TXT      ", "ABC         ", "ALONGN~1.TEX",
                              "PROFIL~1    ", "README      ", "ZZ.TXT      "};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Cells(3 + i, 63, 12), expected[i]) << i;
    EXPECT_EQ(Cells(10, 62, 1), "\xC8");  // seven names: the box ends on row 10
}

TEST_F(PickFileTest, ColoursByThePickersOwnDisplayTest) {
    struct Case {
        int kind;
        int names, highlight, frame;
    };
    const Case cases[] = {
        {7, 112, 23, 56}, {11, 112, 23, 56}, {5, 112, 23, 56},
        {3, 112, 7, 7},   {1, 112, 7, 7},    {6, 112, 7, 7},   {8, 112, 7, 7},
    };
    Files({"A.TXT", "B.TXT"});
    for (const Case& c : cases) {
        ResetHeadless();  // the display kind is detected once
        HeadlessSetMonitorKind(c.kind);
        HeadlessInput(Xterm::Escape);
        std::string name;
        int result = 0;
        PickFile(name, result);
        EXPECT_EQ(CellAt(3, 63).attribute, c.highlight) << "kind " << c.kind;
        EXPECT_EQ(CellAt(4, 74).attribute, c.names) << "kind " << c.kind;
        EXPECT_EQ(CellAt(2, 62).attribute, c.frame) << "kind " << c.kind;
        EXPECT_EQ(CellAt(5, 75).attribute, c.frame) << "kind " << c.kind;
    }
}

TEST_F(PickFileTest, AnEmptyDirectorySaysSoAndAnyKeyLeaves) {
    ASSERT_EQ(mkdir((dir_.path() + "/ONLYDIR").c_str(), 0755), 0);
    HeadlessInput("\r");
    std::string name = "stale";
    int result = 0;
    PickFile(name, result);
    EXPECT_EQ(result, 27);
    EXPECT_EQ(name, "");
    EXPECT_EQ(Cells(2, 62, 1), "\xC9");
    EXPECT_EQ(Cells(3, 62, 14), "\xBA  No files  \xBA");
    EXPECT_EQ(Cells(4, 62, 1), "\xC8");
    EXPECT_FALSE(KeyWaiting());
}

}  // namespace

// A directory that takes long to read: the clock moves 10 ms at every look.
// Escape typed meanwhile leaves before the box is drawn; other keys wait
// for the picker and choose in it.
TEST_F(PickFileTest, KeysTypedWhileALargeDirectoryIsReadAreKeptAndEscapeLeaves) {
    struct Case {
        const char* what;
        std::string keys;
        int result;
        const char* name;
        bool box;
    };
    const Case cases[] = {
        {"Escape leaves at once", Xterm::Down + Xterm::Escape, 27, "", false},
        {"Down, Down, Enter choose the third", Xterm::Down + Xterm::Down + "\r", 13, "F0003.TXT", true},
    };
    for (const Case& c : cases) {
        InNewDirectory(c.what);
        std::vector<std::string> names;
        for (int i = 1; i <= 2000; ++i) names.push_back("F" + std::to_string(10000 + i).substr(1) + ".TXT");
        Files(names);
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) CellAt(row, column) = Cell{'.', 0x07};
        static int64_t ticking_ms = 0;
        ConsoleBackend backend = Backend();
        backend.NowMs = [] { return ticking_ms += 10; };
        InstallBackend(backend);
        HeadlessInput(c.keys);
        std::string name = "stale";
        int result = 0;
        PickFile(name, result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(Cells(2, 62, 1) == "\xC9", c.box) << c.what;
        ResetHeadless();
    }
}
