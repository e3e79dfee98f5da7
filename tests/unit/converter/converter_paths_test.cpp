// Whole converter runs on the names a Linux user types, on the command line
// and at the prompts, beside the DOS forms: which document each makes, the
// run's status, and the one line that says why a run made nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "converter_fixture.h"
#include "converter_state.h"
#include "headless_backend.h"
#include "input/input.h"

namespace {

// A host path as a DOS name: from C:, with backslashes.
std::string DosPath(const std::string& path) {
    std::string name = "C:" + path;
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

// A name longer than any DOS name may be.
const std::string LongName = "annual report of the society for the preservation of plain text files 2026";

class PathsTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        DocumentServices.FreeSpace = [](const std::string&) { return int64_t{1} << 40; };
        for (const char* directory : {"sub", "out", "docs", "DATA.OLD", "DATA.OLD/SUB"})
            ASSERT_EQ(mkdir((dir_.path() + "/" + directory).c_str(), 0755), 0);
        for (const std::string& name : {std::string("notes.txt"), std::string("sub/notes.txt"),
                                        std::string("my notes.txt"), std::string("report.final.v2.txt"),
                                        LongName + ".txt", std::string("DATA.OLD/SUB/NOTES.TXT")})
            dir_.Write(name, Text);
    }

    // Whether a document of the text is at a path inside the directory.
    bool DocumentAt(const std::string& name) const {
        struct stat info {};
        if (stat((dir_.path() + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        const std::string bytes = dir_.Read(name);
        return bytes.size() == static_cast<size_t>(StubSize) + Text.size() &&
               bytes.compare(static_cast<size_t>(StubSize), Text.size(), Text) == 0;
    }

    const std::string Text = NumberedLines(30);
};

TEST_F(PathsTest, EveryFormOfTheSourceMakesItsDocumentBesideIt) {
    struct Case {
        std::vector<std::string> words;
        std::string typed;     // answers at the prompts
        std::string document;  // where the document is, inside the directory
    };
    const std::string root = dir_.path();
    const Case cases[] = {
        {{"notes.txt"}, "", "NOTES.EXE"},  // a DOS name, as before
        {{"NOTES.TXT"}, "", "NOTES.EXE"},
        {{"sub/notes.txt"}, "", "sub/notes.EXE"},
        {{"./sub/notes.txt"}, "", "sub/notes.EXE"},
        {{"sub\\notes.txt"}, "", "sub/NOTES.EXE"},  // the DOS path: upper case
        {{root + "/sub/notes.txt"}, "", "sub/notes.EXE"},
        {{"sub/NOTES.TXT"}, "", "sub/NOTES.EXE"},  // found regardless of case
        {{"my notes.txt"}, "", "my notes.EXE"},
        {{"report.final.v2.txt"}, "", "report.final.v2.EXE"},
        {{LongName + ".txt"}, "", LongName + ".EXE"},
        {{"MYNOTE~1.TXT"}, "", "MYNOTE~1.EXE"},  // the short alias, as before
        {{"DATA.OLD\\SUB\\NOTES.TXT"}, "", "DATA.OLD/SUB/NOTES.EXE"},
        {{"DATA.OLD/SUB/NOTES.TXT"}, "", "DATA.OLD/SUB/NOTES.EXE"},
        {{}, "sub/notes.txt\r", "sub/notes.EXE"},  // at the prompt
        {{}, "my notes.txt\r", "my notes.EXE"},
        {{}, "\"my notes.txt\"\r", "my notes.EXE"},
        {{}, root + "/report.final.v2.txt\r", "report.final.v2.EXE"},
        {{}, "sub\\notes.txt\r", "sub/NOTES.EXE"},
    };
    for (const Case& c : cases) {
        const std::string shown = c.words.empty() ? "typed " + c.typed : c.words[0];
        ResetRecordingConsole();
        std::remove((dir_.path() + "/" + c.document).c_str());
        EXPECT_EQ(Run(c.words, c.typed), 0) << shown << ": " << converter::StopReason;
        EXPECT_TRUE(DocumentAt(c.document)) << shown << " should make " << c.document;
        std::remove((dir_.path() + "/" + c.document).c_str());
    }
}

TEST_F(PathsTest, ATargetTypedAsALinuxNameIsTakenAsTyped) {
    struct Case {
        std::vector<std::string> words;
        std::string typed;
        std::string document;
    };
    const std::string root = dir_.path();
    dir_.Write("old report.v1.exe", "old");
    dir_.Write(LongName + ".exe", "old");
    const Case cases[] = {
        {{"notes.txt", "out/doc"}, "", "out/doc"},  // no .EXE added, no question
        {{"notes.txt", "./my doc.exe"}, "", "my doc.exe"},
        {{"notes.txt", root + "/out/Notes.Final.exe"}, "", "out/Notes.Final.exe"},
        {{"my notes.txt", "out/x"}, "", "out/x"},
        {{"notes.txt", "EXE"}, "out/typed doc\r", "out/typed doc"},  // asked again
        {{"notes.txt", "b.exe"}, "\r", "B.EXE"},                     // a DOS name, as before
        {{"notes.txt", "out\\b"}, "\r", "out/B.EXE"},
        {{"notes.txt", DosPath(root + "/out/b.exe")}, "\r", "out/B.EXE"},  // from C:, as before
        {{"notes.txt", "OLDREP~1.EXE"}, "y\r", "old report.v1.exe"},  // its alias, a DOS name
        {{"notes.txt", "old report.v1.exe"}, "y\r", "old report.v1.exe"},  // existing: replaced after Y
        {{"notes.txt", LongName + ".exe"}, "y\r", LongName + ".exe"},
    };
    for (const Case& c : cases) {
        ResetRecordingConsole();
        EXPECT_EQ(Run(c.words, c.typed), 0) << c.words[1] << ": " << converter::StopReason;
        EXPECT_TRUE(DocumentAt(c.document)) << c.words[1] << " should make " << c.document;
        if (c.typed != "y\r") std::remove((dir_.path() + "/" + c.document).c_str());
    }
    // Taken as typed, the target is not corrected: no "New filename" line.
    ResetRecordingConsole();
    Run({"notes.txt", "out/doc"});
    for (int row = 1; row <= ScreenRows; ++row)
        EXPECT_EQ(ClosingScreen().Text(row, 3).rfind("New filename", 0), std::string::npos);
}

TEST_F(PathsTest, AnExistingTargetTakenAsTypedIsReplacedOnlyAfterY) {
    dir_.Write("old doc.exe", "old");
    EXPECT_EQ(Run({"notes.txt", "old doc.exe"}, "n\r"), 1);
    EXPECT_EQ(dir_.Read("old doc.exe"), "old");
    EXPECT_EQ(StopLine(), "kivo: old doc.exe: Target file already exists.\n");
    ResetRecordingConsole();
    EXPECT_EQ(Run({"notes.txt", "old doc.exe"}, "y\r"), 0);
    EXPECT_TRUE(DocumentAt("old doc.exe"));
}

// Every way a run makes nothing: status 1 and the line for standard error,
// with the name as the user gave it.
TEST_F(PathsTest, ARunThatMakesNothingSaysWhy) {
    dir_.Write("B.EXE", "old");
    struct Case {
        std::vector<std::string> words;
        std::string typed;
        std::string line;
    };
    const Case cases[] = {
        {{"missing.txt"}, "", "kivo: missing.txt: That file name doesn't exist.\n"},
        {{"sub/missing.txt"}, "", "kivo: sub/missing.txt: That file name doesn't exist.\n"},
        {{"nodir/notes.txt"}, "", "kivo: nodir/notes.txt: That file name doesn't exist.\n"},
        {{"docs"}, "", "kivo: docs: That file name doesn't exist.\n"},  // a directory
        {{"./docs"}, "", "kivo: ./docs: That file name doesn't exist.\n"},
        {{"my notes"}, "", "kivo: my notes: File name not valid.\n"},
        {{"a..txt"}, "", "kivo: a..txt: File name not valid.\n"},
        {{}, "\r", "kivo: File name not valid.\n"},
        {{}, "missing.txt\r", "kivo: missing.txt: That file name doesn't exist.\n"},
        {{"notes.txt", "sub/"}, "", "kivo: sub/: File name not valid.\n"},
        {{"notes.txt", "out/.."}, "", "kivo: out/..: File name not valid.\n"},
        {{"notes.txt", "my doc.exe"}, "\r", "kivo: my doc.EXE: File name not valid.\n"},
        {{"notes.txt", "b.doc"}, "n\r", "kivo: b.EXE: New filename declined.\n"},
        {{"notes.txt", "B.EXE"}, "\r", "kivo: B.EXE: Target file already exists.\n"},
        {{"notes.txt", "./docs"}, "", "kivo: ./docs: Cannot write the target file in full.\n"},
        {{"notes.txt", "nodir/x"}, "", "kivo: nodir/x: Cannot write the target file in full.\n"},
    };
    for (const Case& c : cases) {
        const std::string shown = c.words.empty() ? "typed " + c.typed : c.words.back();
        ResetRecordingConsole();
        EXPECT_EQ(Run(c.words, c.typed), 1) << shown;
        EXPECT_EQ(StopLine(), c.line) << shown;
    }
    EXPECT_EQ(dir_.Read("B.EXE"), "old");
}

TEST_F(PathsTest, TheSpaceTestAndTheBuildSayWhyToo) {
    DocumentServices.FreeSpace = [](const std::string&) { return int64_t{0}; };
    EXPECT_EQ(Run({"notes.txt"}), 1);
    EXPECT_EQ(StopLine(), "kivo: NOTES.EXE: Not enough space on the requested drive to create new file.\n");
    ResetRecordingConsole();
    ResetBuildServices();
    DocumentServices.FreeSpace = [](const std::string&) { return int64_t{1} << 40; };
    DocumentServices.WriteTarget = [](int, const char*, size_t) { return false; };
    EXPECT_EQ(Run({"sub/notes.txt"}), 1);
    EXPECT_EQ(StopLine(), "kivo: sub/notes.EXE: Cannot write the target file in full.\n");
}

TEST_F(PathsTest, ABrokenConverterSaysSoWithoutAName) {
    OwnFileOverride = dir_.Write("bin/kivo", "converter program, its stub cut off");
    EXPECT_EQ(Run({"notes.txt"}), 1);
    EXPECT_EQ(StopLine(), "kivo: Cannot read the reader stub in the converter's own file.\n");
}

TEST_F(PathsTest, AControlCharacterOfANameStaysOnItsLine) {
    EXPECT_EQ(Run({"bad\nname/x.txt"}), 1);
    EXPECT_EQ(StopLine(), "kivo: bad?name/x.txt: That file name doesn't exist.\n");
}

// Esc at the name question leaves at once: no "Press any key.", nothing made.
TEST_F(PathsTest, EscAtTheNameQuestionLeaves) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string keys_before;  // typed before the Esc
        int escapes;
    };
    const Case cases[] = {
        {"the source asked for", {}, "", 1},
        {"typed text thrown away first", {}, "notes", 2},
        {"the target asked again", {"notes.txt", "EXE"}, "", 1},
    };
    for (const Case& c : cases) {
        ResetRecordingConsole();
        for (char key : c.keys_before) QueueKey(key);
        for (int i = 0; i < c.escapes; ++i) QueueKey(27);
        QueueKey('x');  // a key after the Esc: it is not the end of input
        HeadlessEndOfInput();
        EXPECT_EQ(RunConverter(c.words), 1) << c.name;
        EXPECT_EQ(StopLine(), "kivo: Left with Esc; nothing was made.\n") << c.name;
        for (const Frame& frame : PresentedFrames())
            for (int row = 1; row <= ScreenRows; ++row)
                EXPECT_NE(frame.Text(row, 3), "Press any key.") << c.name;
    }
    EXPECT_FALSE(DocumentAt("NOTES.EXE"));
}

TEST_F(PathsTest, ADocumentMadeEndsWithZero) {
    EXPECT_EQ(Run({"notes.txt"}), 0);
    EXPECT_TRUE(converter::DocumentMade);
    EXPECT_EQ(ClosingScreen().Text(6, 3).substr(0, 12), "File copied.");
}

}  // namespace
