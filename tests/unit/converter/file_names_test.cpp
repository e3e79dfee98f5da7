// The converter's file names: the DOS name test, the command line split,
// normalising, target derivation and correction, the typed answer, and the
// settling of a name with the user.
#include <gtest/gtest.h>

#include "converter_fixture.h"
#include "file_names.h"
#include "headless_backend.h"
#include "prompted_input.h"

namespace {

TEST(ValidFileName, EveryRule) {
    struct Case {
        std::string name;
        int expected;
    };
    const Case cases[] = {
        {"A.TXT", -1},
        {"C:\\MY.DIR\\A.TXT", -1},
        {"Z:FILE.TXT", -1},
        {"a:\\file.txt", -1},
        {"\\DOCS\\A", -1},
        {"A.B\\C.D", -1},  // one dot in each part
        {"NAME~1.TXT", -1},
        {"\x80\xff.TXT", -1},  // codes 127 and up pass
        {"A-B_C!.TXT", -1},
        {std::string(64, 'A'), -1},
        {"", 0},
        {std::string(65, 'A'), 0},
        {"A B", 0},
        {"A\tB", 0},
        {std::string("A\0B", 3), 0},
        {"\"A\"", 0},
        {"A/B", 0},
        {"A[B", 0},
        {"A]B", 0},
        {"A*", 0},
        {"A?", 0},
        {"A|B", 0},
        {"A<B", 0},
        {"A>B", 0},
        {"A+B", 0},
        {"A=B", 0},
        {"A;B", 0},
        {"A,B", 0},
        {"AB:C", 0},
        {"1:X", 0},
        {"A:B:C", 0},
        {":A", 0},
        {".TXT", 0},
        {"A\\.TXT", 0},
        {"A:.TXT", 0},
        {"A..TXT", 0},
        {"A.B.C", 0},
        {"A\\\\B", 0},
        {"A:", 0},
        {"A\\", 0},
        {"C:\\", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidFileName(c.name), c.expected) << "name: " << c.name;
}

TEST(SplitCommandLine, FirstBlankSeparatesSourceFromTargetAsTyped) {
    struct Case {
        std::string tail, source, target;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a.txt", "a.txt", ""},
        {"A.TXT b.exe", "A.TXT", "b.exe "},
        {"A.TXT  two words ", "A.TXT", " two words  "},
        {"a\tb c", "a\tb", "c "},  // tabs do not separate words
        {"/h", "/h", ""},
    };
    for (const Case& c : cases) {
        std::string source, target;
        SplitCommandLine(c.tail, source, target);
        EXPECT_EQ(source, c.source) << "tail: " << c.tail;
        EXPECT_EQ(target, c.target) << "tail: " << c.tail;
    }
}

TEST(NormalisedName, TrimsUpperCasesAndTakesADriveFromItsRoot) {
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"  a.txt  ", "A.TXT"},
        {std::string("\0a.txt\0", 7), "A.TXT"},
        {"A:FILE.TXT", "A:\\FILE.TXT"},
        {"a:file.txt", "A:\\FILE.TXT"},
        {"A:\\FILE.TXT", "A:\\FILE.TXT"},
        {"DIR\\A:B", "DIR\\A:B"},  // a colon elsewhere is left for the name test
        {"\x84\x81.txt", "\x84\x81.TXT"},  // only a to z change
    };
    for (const Case& c : cases) EXPECT_EQ(NormalisedName(c.name), c.expected) << "name: " << c.name;
}

TEST(TargetNames, DerivedFromTheSourceAndCorrectedWhenNotEndingInExe) {
    EXPECT_EQ(DerivedTarget("A.TXT"), "A.EXE");
    EXPECT_EQ(DerivedTarget("README"), "README.EXE");
    EXPECT_EQ(DerivedTarget("C:\\MY.DIR\\A.TXT"), "C:\\MY.EXE");  // the first dot anywhere

    struct Case {
        std::string typed;
        bool needs_correction;
        std::string corrected;
    };
    const Case cases[] = {
        {"B.EXE ", false, "B.EXE"},
        {"b.exe ", true, "b.EXE"},  // small letters do not pass
        {"B ", true, "B.EXE"},
        {"B.DOC ", true, "B.EXE"},
        {"NO ", true, "NO.EXE"},
        {"B.TXT /H ", true, "B.EXE"},
        {"EXE ", false, "EXE"},
        {"X ", true, "X.EXE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TargetNeedsCorrection(c.typed), c.needs_correction) << "typed: " << c.typed;
        if (c.needs_correction) {
            EXPECT_EQ(CorrectedTarget(c.typed), c.corrected) << "typed: " << c.typed;
        }
    }
}

TEST(InputAnswer, LeadingBlanksCommasAndQuotes) {
    struct Case {
        std::string line, answer;
    };
    const Case cases[] = {
        {"ABC,DEF", "ABC"},
        {"   a.txt", "a.txt"},
        {"a.txt  ", "a.txt  "},  // trailing blanks stay
        {"", ""},
        {"   ", ""},
        {",X", ""},
        {"\"A,B\" rest", "A,B"},
        {"  \"open", "open"},
        {"Y", "Y"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputAnswer(c.line), c.answer) << "line: " << c.line;
}

// CheckFileName against files in the test's directory, with typed answers.
class CheckFileNameTest : public ConverterTest {
protected:
    int Check(std::string& name, int mode, const std::string& typed = "") {
        HeadlessInput(typed);
        HeadlessEndOfInput();
        CheckFileName(name, mode);
        return mode;
    }
};

TEST_F(CheckFileNameTest, SourceIsNormalisedAndMustExist) {
    dir_.Write("A.TXT", "text\r\n");
    std::string name = " a.txt ";
    EXPECT_EQ(Check(name, SettleSource), SettleSource);
    EXPECT_EQ(name, "A.TXT");

    name = "missing.txt";
    EXPECT_EQ(Check(name, SettleSource), StopRun);

    name = "a:file.txt";
    EXPECT_EQ(Check(name, SettleSource), StopRun);
    EXPECT_EQ(name, "A:\\FILE.TXT");
}

TEST_F(CheckFileNameTest, ADirectoryIsNoSource) {
    ASSERT_EQ(mkdir((dir_.path() + "/DOCS").c_str(), 0755), 0);
    std::string name = "DOCS";
    EXPECT_EQ(Check(name, SettleSource), StopRun);
}

TEST_F(CheckFileNameTest, MissingSourceIsAskedForAndTheAnswerCutAtAComma) {
    dir_.Write("ABC", "text");
    std::string name;
    EXPECT_EQ(Check(name, SettleSource, "abc,def\r"), SettleSource);
    EXPECT_EQ(name, "ABC");
}

TEST_F(CheckFileNameTest, InvalidNameStopsTheRun) {
    std::string name = "A..TXT";
    EXPECT_EQ(Check(name, SettleSource), StopRun);
    std::string empty;
    EXPECT_EQ(Check(empty, SettleSource, "\r"), StopRun);
}

TEST_F(CheckFileNameTest, ThreeCharacterTargetIsAskedForAndTakenAsTyped) {
    std::string name = "EXE";
    EXPECT_EQ(Check(name, SettleTarget, "b.exe\r"), SettleTarget);
    EXPECT_EQ(name, "b.exe");
}

TEST_F(CheckFileNameTest, ExistingTargetIsOverwrittenOnlyAfterY) {
    dir_.Write("B.EXE", "old");
    struct Case {
        std::string answer;
        int mode;
    };
    const Case cases[] = {{"y\r", MayOverwrite}, {"Y\r", MayOverwrite}, {"YES\r", StopRun},
                          {"n\r", StopRun},      {"\r", StopRun},       {" y\r", MayOverwrite}};
    for (const Case& c : cases) {
        ResetHeadless();
        std::string name = "b.exe";
        EXPECT_EQ(Check(name, SettleTarget, c.answer), c.mode) << "answer: " << c.answer;
    }
}

TEST_F(CheckFileNameTest, ModeZeroRecordsTheCurrentDriveAndDirectory) {
    std::string name;
    EXPECT_EQ(Check(name, RecordDirectory), RecordDirectory);
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(name.substr(0, 3), "C:\\");
}

}  // namespace
