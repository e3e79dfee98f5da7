// kivo in a real pseudo-terminal: where its lines land, the questions, the
// manual shown by "/h" with the converter's screen coming back, the document
// it makes running, each in a UTF-8 and the C locale, at 80 x 25, 80 x 24
// and larger; a failure that leaves the old target alone, and a run with
// standard input and output redirected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "converter_e2e.h"
#include "file_bytes.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Each on every terminal of the table: the screens in both locales, and
// at 80 x 24 behind the notice until the window grows.
TEST(ConverterE2e, PlainRunShowsItsLinesAndMakesADocumentThatRuns) {
    for (const Terminal& terminal : Terminals) {
        SCOPED_TRACE(terminal.name);
        TempDir dir;
        const std::string text = NumberedLines(622, LineForm);
        dir.Write("manual.txt", text);
        {
            PtyScreen kivo(On(terminal, Kivo(dir.path(), {"manual.txt"})));
            ASSERT_NO_FATAL_FAILURE(GrowWhenSmall(terminal, kivo));
            ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << kivo.Output();
            ExpectFrameAndTitle(terminal, kivo);
            EXPECT_EQ(kivo.Text(5, 3, 10), "Copying...");
            EXPECT_EQ(kivo.Text(6, 3, 12), "File copied.");
            kivo.Send("x");
            EXPECT_EQ(kivo.WaitExit(), 0);
            ExpectBytesForTheLocale(terminal, kivo);
        }
        const std::string document = dir.path() + "/MANUAL.EXE";
        ASSERT_TRUE(Exists(document));
        EXPECT_EQ(std::filesystem::file_size(document),
                  std::filesystem::file_size(BinaryPath("kivo-stub")) + text.size());
        ExpectDocumentRuns(terminal, dir.path(), "MANUAL.EXE", "  26");
    }
}

TEST(ConverterE2e, EmptyCommandLineAsksForTheSource) {
    for (const Terminal& terminal : Terminals) {
        SCOPED_TRACE(terminal.name);
        TempDir dir;
        PtyScreen kivo(On(terminal, Kivo(dir.path(), {})));
        ASSERT_NO_FATAL_FAILURE(GrowWhenSmall(terminal, kivo));
        ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?")) << kivo.Output();
        EXPECT_TRUE(kivo.WaitForCursor(5, 33)) << kivo.CursorRow() << "," << kivo.CursorColumn();
        ExpectFrameAndTitle(terminal, kivo);
        kivo.Send("\r");
        EXPECT_TRUE(kivo.WaitForText(8, 3, "File name not valid."));
        EXPECT_TRUE(kivo.WaitForText(10, 3, "Press any key."));
        kivo.Send(" ");
        EXPECT_EQ(kivo.WaitExit(), 1);
        ExpectBytesForTheLocale(terminal, kivo);
    }
}

// The source typed at the question, and the question whether to overwrite
// answered.
TEST(ConverterE2e, TypedSourceAndOverwriteAnswered) {
    for (const Terminal& terminal : Terminals) {
        SCOPED_TRACE(terminal.name);
        TempDir dir;
        dir.Write("A.TXT", NumberedLines(30, LineForm));
        dir.Write("A.EXE", "old target");
        PtyScreen kivo(On(terminal, Kivo(dir.path(), {})));
        ASSERT_NO_FATAL_FAILURE(GrowWhenSmall(terminal, kivo));
        ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?")) << kivo.RowText(5);
        EXPECT_TRUE(kivo.WaitForCursor(5, 33)) << kivo.CursorRow() << "," << kivo.CursorColumn();
        kivo.Send("a.txt");
        ASSERT_TRUE(kivo.WaitForText(5, 33, "a.txt")) << kivo.RowText(5);
        kivo.Send("\r");
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Target file already exists. OverWrite ?")) << kivo.RowText(7);
        EXPECT_TRUE(kivo.WaitForCursor(7, 42)) << kivo.CursorRow() << "," << kivo.CursorColumn();
        kivo.Send("y\r");
        ASSERT_TRUE(kivo.WaitForText(11, 3, "Press any key.")) << kivo.RowText(11);
        EXPECT_EQ(kivo.Text(9, 3, 10), "Copying...");
        EXPECT_EQ(kivo.Text(10, 3, 12), "File copied.");
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0);
        ExpectBytesForTheLocale(terminal, kivo);
        ExpectDocumentRuns(terminal, dir.path(), "A.EXE", "   2");
    }
}

// "/h" shows the manual at its chapter on converting, whether the manual is
// in the current directory or beside the converter.
TEST(ConverterE2e, HelpShowsTheManualAtItsChapterAndTheScreenComesBack) {
    ASSERT_TRUE(Exists(BinaryPath("KIVO-DOC.EXE"))) << "the build makes KIVO-DOC.EXE";
    for (const Terminal& terminal : Terminals) {
        for (const bool copy_here : {true, false}) {
            SCOPED_TRACE(std::string(terminal.name) + (copy_here ? ", manual copied here" : ", manual beside kivo"));
            TempDir dir;
            if (copy_here) {
                std::filesystem::copy_file(BinaryPath("KIVO-DOC.EXE"), dir.path() + "/KIVO-DOC.EXE");
            }
            PtyScreen kivo(On(terminal, Kivo(dir.path(), {"/h"})));
            ASSERT_NO_FATAL_FAILURE(GrowWhenSmall(terminal, kivo));
            ASSERT_TRUE(kivo.WaitForText(2, 1, "Chapter 2. Converting text files"))
                << kivo.RowText(1) << "\n" << kivo.RowText(2);
            EXPECT_TRUE(kivo.WaitForText(1, 60, "Press any key to exit")) << kivo.RowText(1);
            kivo.Send("x");
            ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
            ExpectFrameAndTitle(terminal, kivo);
            EXPECT_EQ(kivo.Text(4, 2, 78), std::string(78, ' '));
            kivo.Send("\r");
            ASSERT_TRUE(kivo.WaitForText(10, 3, "Press any key."));
            kivo.Send("x");
            EXPECT_EQ(kivo.WaitExit(), 1);  // no source given, nothing made
            ExpectBytesForTheLocale(terminal, kivo);
        }
    }
}

TEST(ConverterE2e, OverwriteAnsweredYReplacesAndYesKeepsTheTarget) {
    struct Case {
        std::string answer;
        bool replaced;
    };
    for (const Case& c : {Case{"y", true}, Case{"YES", false}}) {
        TempDir dir;
        dir.Write("A.TXT", NumberedLines(3, LineForm));
        dir.Write("A.EXE", "old target");
        PtyScreen kivo(Kivo(dir.path(), {"a.txt"}));
        ASSERT_TRUE(kivo.WaitForText(5, 3, "Target file already exists. OverWrite ?"));
        kivo.Send(c.answer + "\r");
        // The answer's row ends, then one message line a row.
        const int closing_row = c.replaced ? 9 : 7;
        ASSERT_TRUE(kivo.WaitForText(closing_row, 3, "Press any key.")) << c.answer;
        if (c.replaced) {
            EXPECT_EQ(kivo.Text(7, 3, 10), "Copying...");
            EXPECT_EQ(kivo.Text(8, 3, 12), "File copied.");
        }
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), c.replaced ? 0 : 1) << c.answer;
        EXPECT_EQ(dir.Read("A.EXE") != "old target", c.replaced) << c.answer;
    }
}

// A converter whose stub was cut off (here: its last bytes lost) says so
// and leaves the old target byte for byte, with no file beside it.
TEST(ConverterE2e, BrokenConverterReportsTheFailureAndKeepsTheTarget) {
    TempDir dir;
    std::string program = FileBytes(BinaryPath("kivo"));
    program.resize(program.size() - 100);
    const std::string broken = dir.Write("kivo-broken", program);
    ASSERT_EQ(chmod(broken.c_str(), 0755), 0);
    dir.Write("A.TXT", NumberedLines(3, LineForm));
    const std::string old_target = std::string("old \x00\xff target", 14);
    dir.Write("A.EXE", old_target);

    PtyScreen kivo(Kivo(dir.path(), {"a.txt"}, broken));
    ASSERT_TRUE(kivo.WaitForText(5, 3, "Target file already exists. OverWrite ?"));
    kivo.Send("y\r");
    ASSERT_TRUE(kivo.WaitForText(8, 3, "Cannot read the reader stub in the converter's own file."))
        << kivo.RowText(8);
    EXPECT_EQ(kivo.Text(7, 3, 10), "Copying...");
    ASSERT_TRUE(kivo.WaitForText(9, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_EQ(dir.Read("A.EXE"), old_target);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 3u);  // kivo-broken, A.TXT, A.EXE
}

TEST(ConverterE2e, RedirectedRunTakesItsAnswersFromStandardInput) {
    TempDir dir;
    dir.Write("A.TXT", NumberedLines(30, LineForm));
    dir.Write("A.EXE", "old target");
    PtyOptions options = Kivo(dir.path(), {"a.txt"});
    options.stdin_file = dir.Write("answers", "y\n");
    options.stdout_file = dir.path() + "/messages";
    PtyScreen kivo(options);
    EXPECT_EQ(kivo.WaitExit(), 0);
    const std::string messages = dir.Read("messages");
    for (const char* line : {"Target file already exists. OverWrite ?", "Copying...", "File copied.",
                             "Press any key."})
        EXPECT_NE(messages.find(line), std::string::npos) << line << " in:\n" << messages;
    EXPECT_EQ(dir.Read("A.EXE").substr(0, 4), "\x7f" "ELF");
}

TEST(ConverterE2e, RedirectedRunEndsAtTheEndOfInput) {
    TempDir dir;
    PtyOptions options = Kivo(dir.path(), {});
    options.stdin_file = dir.Write("answers", "");
    options.stdout_file = dir.path() + "/messages";
    PtyScreen kivo(options);
    EXPECT_EQ(kivo.WaitExit(), 1);
    const std::string messages = dir.Read("messages");
    EXPECT_NE(messages.find("What file do you want to use ?"), std::string::npos) << messages;
    EXPECT_NE(messages.find("File name not valid."), std::string::npos) << messages;
}

// A host name that is no 8.3 name is reached by its short alias, as the
// DOS view of the file system lists it, and the document takes that name.
TEST(ConverterE2e, SourceNamedByItsShortAlias) {
    TempDir dir;
    dir.Write("release-notes.txt", NumberedLines(30, LineForm));
    {
        PtyScreen kivo(Kivo(dir.path(), {"releas~1.txt"}));
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << kivo.Output();
        EXPECT_EQ(kivo.Text(6, 3, 12), "File copied.");
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0);
    }
    const std::string document = dir.path() + "/RELEAS~1.EXE";
    ASSERT_TRUE(Exists(document));
    PtyOptions reader;
    reader.argv = {document};
    reader.cwd = dir.path();
    PtyScreen shown(reader);
    EXPECT_TRUE(shown.WaitForText(1, 55, "PAGE:1/   2")) << shown.RowText(1);
    EXPECT_TRUE(shown.WaitForText(2, 1, "Line 1 of the text"));
    shown.Send(Xterm::Escape);
    EXPECT_EQ(shown.WaitExit(), 0);
}
}  // namespace
