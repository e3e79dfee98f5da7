// The converter's file names: the DOS name test, the command line split,
// normalising, target derivation and correction, the typed answer, and the
// settling of a name with the user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "converter_fixture.h"
#include "file_names.h"
#include "headless_backend.h"
#include "prompted_input.h"

namespace {

// ValidFileName answers with an int, -1 for a DOS name and 0 for anything else. The table compares
// the number itself, so another non-zero value for a good name would fail.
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

// Source and target come back through the two reference arguments. The words after the source are
// joined with a blank after each, the last included, so two and words give "two words " with a
// blank at its end; without such words the target is empty. The typed targets given to
// TargetNeedsCorrection below carry the same closing blank.
TEST(SplitCommandWords, FirstWordIsTheSourceTheRestTheTargetAsTyped) {
    struct Case {
        std::vector<std::string> words;
        std::string source, target;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"a.txt"}, "a.txt", ""},
        {{"A.TXT", "b.exe"}, "A.TXT", "b.exe "},
        {{"A.TXT", "two", "words"}, "A.TXT", "two words "},
        {{"a\tb", "c"}, "a\tb", "c "},  // tabs do not separate words
        {{"/h"}, "/h", ""},
        {{"", "a.txt"}, "a.txt", ""},                     // an empty word is no source
        {{"my notes.txt"}, "my notes.txt", ""},           // one word, blanks and all
        {{"my notes.txt", "my doc"}, "my notes.txt", "my doc "},
    };
    for (const Case& c : cases) {
        std::string source, target;
        SplitCommandWords(c.words, source, target);
        // A list without words has no words[0] to read, so the message falls back to an empty text
        // for it.
        EXPECT_EQ(source, c.source) << "first word: " << (c.words.empty() ? "" : c.words[0]);
        EXPECT_EQ(target, c.target) << "first word: " << (c.words.empty() ? "" : c.words[0]);
    }
}

TEST(NormalisedName, TrimsUpperCasesAndTakesADriveFromItsRoot) {
    struct Case {
        std::string name, expected;
    };
    // Blanks and NUL bytes are both trimmed at the ends. A:FILE.TXT gains a backslash after its
    // drive, while A:\FILE.TXT already has one and stays. The row with NULs passes its length, 7,
    // so that both of them reach the function.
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

TEST(TargetNames, DerivedFromTheLastNamesStemBesideTheSource) {
    struct Case {
        std::string source, target;
    };
    // The extension is looked for only after the last slash or backslash. In C:\DATA.OLD\NOTES
    // that leaves NOTES, which has no dot, so .EXE is appended; in report.final.v2.txt only .txt
    // is replaced. The new extension is in capitals whatever the case of the source, which
    // otherwise keeps its spelling.
    const Case cases[] = {
        {"A.TXT", "A.EXE"},
        {"README", "README.EXE"},
        {"C:\\MY.DIR\\A.TXT", "C:\\MY.DIR\\A.EXE"},  // a directory's dot is no extension
        {"C:\\DATA.OLD\\SUB\\NOTES.TXT", "C:\\DATA.OLD\\SUB\\NOTES.EXE"},
        {"C:\\DATA.OLD\\NOTES", "C:\\DATA.OLD\\NOTES.EXE"},
        {"A:\\FILE.TXT", "A:\\FILE.EXE"},
        {"sub/notes.txt", "sub/notes.EXE"},
        {"/home/me/notes.txt", "/home/me/notes.EXE"},
        {"my.dir/notes", "my.dir/notes.EXE"},
        {"my notes.txt", "my notes.EXE"},
        {"report.final.v2.txt", "report.final.v2.EXE"},  // the last dot
        {".notes", ".notes.EXE"},                        // a leading dot is no extension
        {"sub/.notes", "sub/.notes.EXE"},
    };
    for (const Case& c : cases) EXPECT_EQ(DerivedTarget(c.source), c.target) << "source: " << c.source;
}

TEST(TargetNames, CorrectedWhenNotEndingInExe) {
    struct Case {
        std::string typed;
        bool needs_correction;
        std::string corrected;
    };
    // The test looks at the three letters before the closing blank and not for a dot, so EXE alone
    // passes. Correction cuts at the first dot of the last name, where DerivedTarget cuts at the
    // last: A.B.C becomes A.EXE here. In B.TXT /H the cut takes the switch away too.
    const Case cases[] = {
        {"B.EXE ", false, "B.EXE"},
        {"b.exe ", true, "b.EXE"},  // small letters do not pass
        {"B ", true, "B.EXE"},
        {"B.DOC ", true, "B.EXE"},
        {"NO ", true, "NO.EXE"},
        {"B.TXT /H ", true, "B.EXE"},
        {"EXE ", false, "EXE"},
        {"X ", true, "X.EXE"},
        {"A.B.C ", true, "A.EXE"},                       // the first dot of the last name
        {"C:\\DATA.OLD\\B ", true, "C:\\DATA.OLD\\B.EXE"},  // not a directory's
        {"C:\\DATA.OLD\\B.DOC ", true, "C:\\DATA.OLD\\B.EXE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TargetNeedsCorrection(c.typed), c.needs_correction) << "typed: " << c.typed;
        // Where no correction is due CorrectedTarget is not called; the third column of those rows
        // just shows the name without its blank.
        if (c.needs_correction) {
            EXPECT_EQ(CorrectedTarget(c.typed), c.corrected) << "typed: " << c.typed;
        }
    }
}

TEST(HelpSwitch, EndsAWordOrStandsBeforeABlank) {
    struct Case {
        std::string word;
        bool holds;
    };
    // The switch is a slash and an h in either case, followed by a blank or the end of the word.
    // In /home/me/notes.txt an o follows the h, so the path is not mistaken for a request for the
    // manual.
    const Case cases[] = {
        {"/h", true},
        {"/H", true},
        {"A.TXT/H", true},
        {"B.TXT /H", true},
        {"/h x", true},
        {"/home/me/notes.txt", false},
        {"sub/help.txt", false},
        {"/HX", false},
        {"notes.txt", false},
        {"h", false},
        {"", false},
        {"/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsHelpSwitch(c.word), c.holds) << "word: " << c.word;
    // One word that holds the switch is enough, here the second of two; an empty list asks for
    // nothing.
    EXPECT_TRUE(AsksForManual({"a.txt", "/h"}));
    EXPECT_FALSE(AsksForManual({"/home/a.txt", "b.exe"}));
    EXPECT_FALSE(AsksForManual({}));
}

TEST(ValidHostName, NamesAFileNotADirectory) {
    struct Case {
        std::string name;
        int expected;
    };
    // Unlike the DOS test, this one accepts blanks, several dots and a name of 300 characters,
    // though 5000 are too many. The part after the last slash decides: when it is empty, . or ..
    // the answer is 0.
    const Case cases[] = {
        {"my notes.txt", -1},
        {"sub/notes", -1},
        {"/tmp/a.b.c", -1},
        {"./x", -1},
        {std::string(300, 'a'), -1},
        {"", 0},
        {"sub/", 0},
        {"/", 0},
        {".", 0},
        {"..", 0},
        {"sub/..", 0},
        {"sub/.", 0},
        {std::string(5000, 'a'), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidHostName(c.name), c.expected) << "name: " << c.name;
}

TEST(InputAnswer, LeadingBlanksCommasAndQuotes) {
    struct Case {
        std::string line, answer;
    };
    // Leading blanks go first, then the answer runs to the first comma. If it opens with a quote
    // it runs to the closing quote instead, so a comma inside stays and the text behind is
    // dropped. Without a closing quote the rest of the line is the answer.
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
    // Queues the typed keys and then the end of input before the call, so that a question without
    // an answer meets the end of input. CheckFileName changes both arguments in place: the name
    // reaches the test through the reference, while the mode, a copy here, is handed back as the
    // result.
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
    // The name is rewritten to its normal form even when the file is not found and the run stops.
    EXPECT_EQ(name, "A:\\FILE.TXT");
}

TEST_F(CheckFileNameTest, ADirectoryIsNoSource) {
    // Without the directory the name would simply be missing, which gives StopRun too, so a failed
    // mkdir has to end the test here.
    ASSERT_EQ(mkdir((dir_.path() + "/DOCS").c_str(), 0755), 0);
    std::string name = "DOCS";
    EXPECT_EQ(Check(name, SettleSource), StopRun);
}

TEST_F(CheckFileNameTest, MissingSourceIsAskedForAndTheAnswerCutAtAComma) {
    dir_.Write("ABC", "text");
    std::string name;
    // The empty name brings up the question. The answer is cut to abc and then put in capitals,
    // which matches the file written above.
    EXPECT_EQ(Check(name, SettleSource, "abc,def\r"), SettleSource);
    EXPECT_EQ(name, "ABC");
}

TEST_F(CheckFileNameTest, InvalidNameStopsTheRun) {
    std::string name = "A..TXT";
    EXPECT_EQ(Check(name, SettleSource), StopRun);
    // An empty name is asked for first; Enter alone leaves it empty, and that stops the run as an
    // ill-formed name does.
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
    // Once leading blanks are dropped the answer must be just y or Y; YES is not enough. Consent
    // shows in the mode, which turns from SettleTarget into MayOverwrite.
    const Case cases[] = {{"y\r", MayOverwrite}, {"Y\r", MayOverwrite}, {"YES\r", StopRun},
                          {"n\r", StopRun},      {"\r", StopRun},       {" y\r", MayOverwrite}};
    for (const Case& c : cases) {
        // Each answer starts from a fresh headless state, without the end of input queued for the
        // one before.
        ResetHeadless();
        std::string name = "b.exe";
        EXPECT_EQ(Check(name, SettleTarget, c.answer), c.mode) << "answer: " << c.answer;
    }
}

// Which names are taken as typed: paths with "/", and the names of existing
// files and directories that are no DOS names; every DOS name as before.
TEST_F(CheckFileNameTest, NamesTakenAsTyped) {
    ASSERT_EQ(mkdir((dir_.path() + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_.path() + "/my docs").c_str(), 0755), 0);
    dir_.Write("sub/notes.txt", "text\r\n");
    dir_.Write("my notes.txt", "text\r\n");
    dir_.Write("report.final.v2.txt", "text\r\n");
    dir_.Write("notes.txt", "text\r\n");
    struct Case {
        std::string name;
        bool as_typed;
    };
    // A slash makes a name a path at once, unless it belongs to the help switch. A name without
    // one must both break the DOS rules and exist: my notes.txt does, my doc.exe has no file, and
    // NOTES.TXT is a DOS name although its file is there.
    const Case cases[] = {
        {"sub/notes.txt", true},
        {"sub/missing.txt", true},  // a path, whether or not it exists
        {dir_.path() + "/notes.txt", true},
        {"./new doc", true},
        {"my notes.txt", true},
        {"MY NOTES.TXT", true},  // found regardless of case
        {"report.final.v2.txt", true},
        {"my docs", true},
        {"sub\\notes.txt", false},  // DOS names: as before
        {"notes.txt", false},
        {"NOTES.TXT", false},
        {"missing.txt", false},
        {"my doc.exe", false},  // no DOS name, but no file either
        {"a.b.c", false},
        {"/h", false},  // the help switch
        {"B.TXT /H", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TakenAsTyped(c.name), c.as_typed) << "name: " << c.name;
}

TEST_F(CheckFileNameTest, ANameTakenAsTypedKeepsItsCase) {
    dir_.Write("My Notes.txt", "text\r\n");
    std::string name = " My Notes.txt ";
    bool as_typed = false;
    int mode = SettleSource;
    // Called directly, since Check has no place for the as_typed flag. The flag goes in false and
    // comes back true; blanks around the name are still trimmed.
    CheckFileName(name, mode, as_typed);
    EXPECT_EQ(mode, SettleSource);
    EXPECT_TRUE(as_typed);
    EXPECT_EQ(name, "My Notes.txt");
}

TEST_F(CheckFileNameTest, ADerivedTargetStaysAsTyped) {
    std::string name = "my notes.EXE";  // no file, no DOS name: invalid unless known
    // The flag is read as well as set: going in as true, it spares the name the DOS test, which
    // its blank would fail.
    bool as_typed = true;
    int mode = SettleTarget;
    CheckFileName(name, mode, as_typed);
    EXPECT_EQ(mode, SettleTarget);
    EXPECT_EQ(name, "my notes.EXE");
}

TEST_F(CheckFileNameTest, ModeZeroRecordsTheCurrentDriveAndDirectory) {
    std::string name;
    // The empty name is filled in, not asked for: it receives a directory in DOS form, with C: as
    // the drive.
    EXPECT_EQ(Check(name, RecordDirectory), RecordDirectory);
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(name.substr(0, 3), "C:\\");
}

}  // namespace
