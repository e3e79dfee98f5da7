// Whole converter runs in the headless console: where the frame, prompts
// and messages land, the questions and their answers, the help option, and
// a run with standard output redirected.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "cell_text.h"
#include "converter_fixture.h"
#include "document_layout.h"
#include "headless_backend.h"
#include "manual_topic.h"
#include "text.h"

namespace {

class RunTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        DocumentServices.FreeSpace = [](const std::string&) { return int64_t{1} << 40; };
    }
    // A manual document made with the converter's own stub: filler lines up
    // to the chapter's offset, then a line that names where it lies.
    void PlaceManual(const std::string& where, const std::string& stub = FakeStub()) {
        std::string manual = stub;
        manual.replace(NameFieldOffset, NameFieldLength, "KIVO-DOC.EXE");
        manual.replace(PageCountFieldOffset, PageCountFieldLength, "  99");
        while (static_cast<int64_t>(manual.size()) + 10 <= ManualTopicOffset) manual += "filler..\r\n";
        manual.resize(static_cast<size_t>(ManualTopicOffset), '.');
        manual += "Chapter 2 from " + where + "\r\nmore text\r\n";
        const size_t slash = where.rfind('/');
        if (slash != std::string::npos) {
            const std::string directory = dir_.path() + "/" + where.substr(0, slash);
            ASSERT_EQ(system(("mkdir -p '" + directory + "'").c_str()), 0);
        }
        dir_.Write(where, manual);
    }
    // Where the manual that showed came from, by the first row of its text.
    std::string ManualShown() const {
        for (const Frame& frame : PresentedFrames()) {
            const std::string row = frame.Text(2, 1);
            if (row.rfind("Chapter 2 from ", 0) == 0) return row.substr(15);
        }
        return "";
    }
};

TEST_F(RunTest, PlainRunPutsItsLinesAtFixedRows) {
    dir_.Write("A.TXT", NumberedLines(622));
    Run({"a.txt"});
    const Frame screen = ClosingScreen();
    EXPECT_EQ(screen.Text(5, 3), "Copying...");
    EXPECT_EQ(screen.Text(6, 3), "File copied. It is shown as PC text (code page 437).");
    EXPECT_EQ(screen.Text(7, 3), "Press any key.");
    EXPECT_EQ(screen.Text(4), "");  // nothing inside the frame above
    EXPECT_EQ(screen.At(5, 3).attribute, 7);
    const std::string document = dir_.Read("A.EXE");
    EXPECT_EQ(document.substr(PageCountFieldOffset, PageCountFieldLength), "  26");
    EXPECT_EQ(document.substr(NameFieldOffset, NameFieldLength), "       A.EXE");
}

TEST_F(RunTest, FrameAndTitleInTheBarColourOfTheDisplay) {
    struct Case {
        int monitor_kind, bar_colour;
    };
    for (const Case c : {Case{7, 31}, Case{3, 31}, Case{1, 112}, Case{2, 112}}) {
        ResetRecordingConsole();
        HeadlessSetMonitorKind(c.monitor_kind);
        Run({});
        const Frame screen = ClosingScreen();
        EXPECT_EQ(CellByte(screen.At(1, 1)), static_cast<char>(0xC9)) << c.monitor_kind;    // double top left
        EXPECT_EQ(CellByte(screen.At(25, 80)), static_cast<char>(0xBC)) << c.monitor_kind;  // double bottom right
        EXPECT_EQ(screen.At(1, 1).attribute, c.bar_colour) << c.monitor_kind;
        EXPECT_EQ(screen.Text(1, 37).substr(0, 4), "KIVO") << c.monitor_kind;
        EXPECT_EQ(screen.At(1, 37).attribute, c.bar_colour) << c.monitor_kind;
        EXPECT_EQ(screen.Text(2, 26).substr(0, 22), "THE ADD-ON TEXT READER") << c.monitor_kind;
        EXPECT_EQ(screen.At(2, 26).attribute, c.bar_colour) << c.monitor_kind;
    }
}

TEST_F(RunTest, EmptyCommandLineAsksForTheSource) {
    Run({});
    const Frame screen = ClosingScreen();
    EXPECT_EQ(screen.Text(5, 3), "What file do you want to use ?");
    EXPECT_EQ(screen.Text(8, 3), "File name not valid.");
    EXPECT_EQ(screen.Text(10, 3), "Press any key.");
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(RunTest, MissingSourceIsReported) {
    Run({"none.txt"});
    const Frame screen = ClosingScreen();
    EXPECT_EQ(screen.Text(5, 3), "That file name doesn't exist.");
    EXPECT_EQ(screen.Text(7, 3), "Press any key.");
}

TEST_F(RunTest, TypedTargetIsCorrectedAndConfirmed) {
    struct Case {
        std::vector<std::string> words;
        std::string answer;
        std::string proposed;
        std::string made;  // "" when nothing is made
    };
    const Case cases[] = {
        {{"A.TXT", "b.exe"}, "\r", "New filename will be b.EXE", "B.EXE"},
        {{"A.TXT", "B"}, "y\r", "New filename will be B.EXE", "B.EXE"},
        {{"A.TXT", "B.DOC"}, "x\r", "New filename will be B.EXE", "B.EXE"},
        {{"A.TXT", "NO"}, "NO\r", "New filename will be NO.EXE", "NO.EXE"},
        {{"A.TXT", "NO"}, "n\r", "New filename will be NO.EXE", ""},
    };
    for (const Case& c : cases) {
        ResetRecordingConsole();
        unlink((dir_.path() + "/B.EXE").c_str());
        unlink((dir_.path() + "/NO.EXE").c_str());
        dir_.Write("A.TXT", "text\r\n");
        Run(c.words, c.answer);
        const Frame screen = ClosingScreen();
        EXPECT_EQ(screen.Text(5, 3), c.proposed);
        EXPECT_EQ(screen.Text(6, 3).substr(0, 16), "Is this OK Y/N ?");
        std::vector<std::string> expected = {"A.TXT"};
        if (!c.made.empty()) expected.push_back(c.made);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(), expected) << c.words[1] << " answered " << c.answer;
    }
}

TEST_F(RunTest, ExistingTargetIsReplacedOnlyAfterY) {
    struct Case {
        std::string answer;
        bool replaced;
    };
    for (const Case& c : {Case{"y\r", true}, Case{"Y\r", true}, Case{"YES\r", false}, Case{"\r", false}}) {
        ResetRecordingConsole();
        dir_.Write("A.TXT", "text\r\n");
        dir_.Write("A.EXE", "old");
        Run({"a.txt"}, c.answer);
        const Frame screen = ClosingScreen();
        EXPECT_EQ(screen.Text(5, 3).substr(0, 39), "Target file already exists. OverWrite ?");
        // The answer's row ends; the messages follow one a row.
        EXPECT_EQ(screen.Text(7, 3), c.replaced ? "Copying..." : "Press any key.") << c.answer;
        if (c.replaced) {
            EXPECT_EQ(screen.Text(8, 3).substr(0, 12), "File copied.");
            EXPECT_EQ(screen.Text(9, 3), "Press any key.");
        }
        EXPECT_EQ(dir_.Read("A.EXE") != "old", c.replaced) << c.answer;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"})) << c.answer;
    }
}

// The manual is looked for beside kivo, then in the packaged layout, then in
// the current directory; whether it may be executed does not matter. It
// shows at its chapter, and the source is asked for after it.
TEST_F(RunTest, HelpShowsTheFirstManualFoundAtItsChapter) {
    struct Case {
        std::vector<std::string> placed;
        std::string shown;
    };
    const Case cases[] = {
        {{"KIVO-DOC.EXE"}, "KIVO-DOC.EXE"},
        {{"bin/KIVO-DOC.EXE"}, "bin/KIVO-DOC.EXE"},
        {{"share/kivo/KIVO-DOC.EXE"}, "share/kivo/KIVO-DOC.EXE"},
        {{"KIVO-DOC.EXE", "share/kivo/KIVO-DOC.EXE"}, "share/kivo/KIVO-DOC.EXE"},
        {{"KIVO-DOC.EXE", "share/kivo/KIVO-DOC.EXE", "bin/KIVO-DOC.EXE"}, "bin/KIVO-DOC.EXE"},
    };
    for (const Case& c : cases) {
        ResetRecordingConsole();
        for (const char* old : {"KIVO-DOC.EXE", "bin/KIVO-DOC.EXE", "share/kivo/KIVO-DOC.EXE", "A.EXE"})
            unlink((dir_.path() + "/" + old).c_str());
        for (const std::string& where : c.placed) PlaceManual(where);
        dir_.Write("A.TXT", "text\r\n");
        Run({"/h"}, "xa.txt\r");  // x ends the manual
        EXPECT_EQ(ManualShown(), c.shown) << c.placed.size();
        const Frame screen = ClosingScreen();
        EXPECT_EQ(screen.Text(5, 3), "What file do you want to use ?a.txt") << c.shown;
        EXPECT_EQ(screen.At(1, 37).character, 'K') << c.shown;  // the converter's frame is back
        EXPECT_NE(dir_.Read("A.EXE"), "") << c.shown;
    }
}

// A file that merely has the manual's name is neither run nor shown: not a
// script, not a document made with another stub. One that is kivo's own
// is, wherever it comes after them.
TEST_F(RunTest, HelpTakesOnlyAManualWithTheConvertersOwnStub) {
    std::string other_stub = FakeStub();
    other_stub[100] = static_cast<char>(other_stub[100] ^ 1);
    struct Case {
        const char* what;
        bool script;
        std::string shown;
    };
    for (const Case& c : {Case{"a script here, nothing else", true, ""},
                          Case{"another stub here, nothing else", false, ""}}) {
        ResetRecordingConsole();
        unlink((dir_.path() + "/KIVO-DOC.EXE").c_str());
        if (c.script) {
            const std::string path = dir_.Write(
                "KIVO-DOC.EXE", "#!/bin/sh\necho ran > '" + dir_.path() + "/planted-ran'\n" + FakeStub());
            ASSERT_EQ(chmod(path.c_str(), 0755), 0);
        } else {
            PlaceManual("KIVO-DOC.EXE", other_stub);
        }
        Run({"/h"});
        EXPECT_EQ(ManualShown(), c.shown) << c.what;
        EXPECT_EQ(ClosingScreen().Text(5, 3), "KIVO-DOC.EXE not available in directory.") << c.what;
        EXPECT_EQ(dir_.Read("planted-ran"), "") << c.what;
    }
    PlaceManual("share/kivo/KIVO-DOC.EXE");
    ResetRecordingConsole();
    Run({"/h"}, "x");
    EXPECT_EQ(ManualShown(), "share/kivo/KIVO-DOC.EXE");
}

TEST_F(RunTest, HelpWithoutTheManualSaysSoAndGoesOn) {
    Run({"/h"});
    const Frame screen = ClosingScreen();
    EXPECT_EQ(screen.Text(5, 3), "KIVO-DOC.EXE not available in directory.");
    EXPECT_EQ(screen.Text(6, 3), "What file do you want to use ?");
}

TEST_F(RunTest, RedirectedOutputGetsEveryMessage) {
    HeadlessSetOutputRedirected(true);
    dir_.Write("A.TXT", "text\r\n");
    dir_.Write("A.EXE", "old");
    Run({"a.txt"}, "y\r");
    const std::string& out = HeadlessStandardOutput();
    for (const char* line : {"Target file already exists. OverWrite ?", "Copying...", "File copied.",
                             "Press any key."})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
    EXPECT_LT(out.find("Copying..."), out.find("File copied."));
    EXPECT_NE(dir_.Read("A.EXE"), "old");
}

// With standard output redirected, each question, the typing that answers
// it and "Press any key." are also written for the one who answers.
TEST_F(RunTest, QuestionsGoWhereTheyAreAnsweredWhenOutputIsRedirected) {
    HeadlessSetOutputRedirected(true);
    dir_.Write("A.TXT", "text\r\n");
    dir_.Write("B.EXE", "old");
    Run({"a.txt", "b"}, "ok\ry\x7fy\r");
    EXPECT_EQ(HeadlessQuestions(),
              "Is this OK Y/N ? ok\r\n"
              "Target file already exists. OverWrite ?y\b \by\r\n"
              "Press any key.\r\n");
}

// A name with letters beyond ASCII finds the same file whether it is on the
// command line or typed at the prompt, and the document takes the same name.
TEST_F(RunTest, ANameBeyondAsciiIsTheSameTypedOrOnTheCommandLine) {
    const std::string name = "r\xc3\xa9sum\xc3\xa9.txt";  // résumé.txt
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string typed;
    };
    for (const Case& c : {Case{"command line", {name}, ""}, Case{"typed", {}, name + "\r"}}) {
        ResetRecordingConsole();
        dir_.Write(name, "text\r\n");
        Run(c.words, c.typed);
        const Frame screen = ClosingScreen();
        std::string messages;
        for (int row = 4; row <= 12; ++row) messages += screen.Text(row, 3) + "|";
        EXPECT_NE(messages.find("File copied."), std::string::npos) << c.what << ": " << messages;
        const std::string document = dir_.Read("R\xc3\xa9SUM\xc3\xa9.EXE");
        ASSERT_FALSE(document.empty()) << c.what;
        EXPECT_EQ(document.substr(NameFieldOffset, NameFieldLength), "  R\x82SUM\x82.EXE") << c.what;
        unlink((dir_.path() + "/R\xc3\xa9SUM\xc3\xa9.EXE").c_str());
    }
}

// A corrected name is shown with its characters, not its bytes.
TEST_F(RunTest, ACorrectedNameShowsItsCharacters) {
    dir_.Write("A.TXT", "text\r\n");
    Run({"a.txt", "\xc3\xa9t\xc3\xa9"}, "n\r");  // été
    EXPECT_EQ(ClosingScreen().Text(5, 3), "New filename will be \x82t\x82.EXE");
}

TEST_F(RunTest, RedirectedRunEndsAtTheEndOfInput) {
    HeadlessSetOutputRedirected(true);
    Run({});  // the source prompt meets the end of input
    const std::string& out = HeadlessStandardOutput();
    EXPECT_NE(out.find("File name not valid."), std::string::npos) << out;
    EXPECT_NE(out.find("Press any key."), std::string::npos) << out;
}

}  // namespace
