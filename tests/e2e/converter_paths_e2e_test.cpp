// kivo as a Linux command in a real pseudo-terminal: Linux paths and the
// own names of existing files on the command line and at the prompt, the
// exit status, the one line on standard error that says why nothing was
// made (after the screen is put back), Esc at the name question, and
// unknown options.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "converter_e2e.h"
#include "file_bytes.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {

const std::string LongName = "annual report of the society for the preservation of plain text files 2026";

// A directory with the files a user has: paths, blanks, dots, a long name.
class ConverterPathsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* directory : {"sub", "out", "docs", "DATA.OLD", "DATA.OLD/SUB"})
            std::filesystem::create_directory(dir_.path() + "/" + directory);
        for (const std::string& name : {std::string("notes.txt"), std::string("sub/notes.txt"),
                                        std::string("my notes.txt"), std::string("report.final.v2.txt"),
                                        LongName + ".txt", std::string("DATA.OLD/SUB/NOTES.TXT"),
                                        std::string("-dash.txt")})
            dir_.Write(name, Text);
    }

    bool DocumentAt(const std::string& name) const {
        const std::string path = dir_.path() + "/" + name;
        return std::filesystem::is_regular_file(path) &&
               std::filesystem::file_size(path) == std::filesystem::file_size(BinaryPath("kivo-stub")) + Text.size();
    }

    // kivo with these words, standard error into a file beside the directory.
    PtyOptions KivoLoggingErrors(const std::vector<std::string>& words) const {
        PtyOptions options = Kivo(dir_.path(), words);
        options.stderr_file = dir_.path() + ".err";
        return options;
    }
    // What kivo wrote there; the file goes, for the next run's.
    std::string Errors() const {
        const std::string path = dir_.path() + ".err";
        const std::string text = FileBytes(path);
        std::remove(path.c_str());
        return text;
    }

    TempDir dir_;
    const std::string Text = NumberedLines(30, LineForm);
};

TEST_F(ConverterPathsE2e, LinuxNamesOnTheCommandLineMakeTheirDocuments) {
    struct Case {
        std::vector<std::string> words;
        std::string document;
    };
    std::string dos_absolute = "C:" + dir_.path() + "/DATA.OLD/SUB/NOTES.TXT";
    for (char& c : dos_absolute)
        if (c == '/') c = '\\';
    const Case cases[] = {
        {{"notes.txt"}, "NOTES.EXE"},
        {{"sub/notes.txt"}, "sub/notes.EXE"},
        {{dir_.path() + "/sub/notes.txt"}, "sub/notes.EXE"},
        {{"sub\\notes.txt"}, "sub/NOTES.EXE"},
        {{"my notes.txt"}, "my notes.EXE"},
        {{"report.final.v2.txt"}, "report.final.v2.EXE"},
        {{LongName + ".txt"}, LongName + ".EXE"},
        {{"MYNOTE~1.TXT"}, "MYNOTE~1.EXE"},
        {{dos_absolute}, "DATA.OLD/SUB/NOTES.EXE"},  // not C:\...\DATA.EXE
        {{"notes.txt", "out/my doc"}, "out/my doc"},
        {{"--", "-dash.txt"}, "-DASH.EXE"},
        {{"-dash.txt"}, "-DASH.EXE"},  // an existing file's name is no option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        PtyScreen kivo(KivoLoggingErrors(c.words));
        ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key.")) << kivo.RowText(5) << "\n" << kivo.RowText(6);
        EXPECT_EQ(kivo.Text(6, 3, 12), "File copied.");
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0);
        EXPECT_EQ(Errors(), "");  // a success says nothing more
        EXPECT_TRUE(DocumentAt(c.document)) << c.document;
        std::filesystem::remove(dir_.path() + "/" + c.document);
    }
}

TEST_F(ConverterPathsE2e, LinuxNamesTypedAtThePromptMakeTheirDocuments) {
    struct Case {
        std::string typed;
        std::string document;
    };
    const Case cases[] = {
        {"sub/notes.txt", "sub/notes.EXE"},
        {"my notes.txt", "my notes.EXE"},
        {dir_.path() + "/report.final.v2.txt", "report.final.v2.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PtyScreen kivo(Kivo(dir_.path(), {}));
        ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
        kivo.Send(c.typed + "\r");
        ASSERT_TRUE(kivo.WaitForText(9, 3, "Press any key.")) << kivo.RowText(7) << "\n" << kivo.RowText(8);
        EXPECT_EQ(kivo.Text(8, 3, 12), "File copied.");
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0);
        EXPECT_TRUE(DocumentAt(c.document)) << c.document;
    }
    // The target asked for again, answered with a Linux name.
    PtyScreen kivo(Kivo(dir_.path(), {"notes.txt", "EXE"}));
    ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
    kivo.Send("out/typed.doc\r");
    ASSERT_TRUE(kivo.WaitForText(9, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 0);
    EXPECT_TRUE(DocumentAt("out/typed.doc"));
}

// Each failure: its message on the screen, status 1, and its reason as one
// line on standard error.
TEST_F(ConverterPathsE2e, AFailureEndsWithOneAndItsReasonOnStandardError) {
    dir_.Write("B.EXE", "old");
    struct Case {
        std::vector<std::string> words;
        std::string typed;
        int row;  // of the message
        std::string message, line;
    };
    const Case cases[] = {
        {{"missing.txt"}, "", 5, "That file name doesn't exist.",
         "kivo: missing.txt: That file name doesn't exist.\n"},
        {{"sub/missing.txt"}, "", 5, "That file name doesn't exist.",
         "kivo: sub/missing.txt: That file name doesn't exist.\n"},
        {{"docs"}, "", 5, "That file name doesn't exist.", "kivo: docs: That file name doesn't exist.\n"},
        {{"a..txt"}, "", 6, "File name not valid.", "kivo: a..txt: File name not valid.\n"},
        {{"notes.txt", "sub/"}, "", 6, "File name not valid.", "kivo: sub/: File name not valid.\n"},
        {{"notes.txt", "B.EXE"}, "n\r", 5, "Target file already exists. OverWrite ?",
         "kivo: B.EXE: Target file already exists.\n"},
        {{"notes.txt", "b.doc"}, "n\r", 5, "New filename will be b.EXE", "kivo: b.EXE: New filename declined.\n"},
        {{"notes.txt", "./docs"}, "", 6, "Cannot write the target file in full.",
         "kivo: ./docs: Cannot write the target file in full.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        PtyScreen kivo(KivoLoggingErrors(c.words));
        ASSERT_TRUE(kivo.WaitForText(c.row, 3, c.message)) << kivo.RowText(c.row);
        kivo.Send(c.typed);
        ASSERT_TRUE(kivo.WaitFor([&] {
            for (int row = c.row; row <= 12; ++row)
                if (kivo.Text(row, 3, 14) == "Press any key.") return true;
            return false;
        })) << kivo.RowText(c.row + 2);
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 1);
        EXPECT_EQ(Errors(), c.line);
    }
    EXPECT_EQ(dir_.Read("B.EXE"), "old");
}

// On the terminal the reason comes after the screen is put back: on the
// normal screen, where the shell's prompt follows it.
TEST_F(ConverterPathsE2e, TheReasonOnTheTerminalStaysAfterTheScreen) {
    PtyScreen kivo(Kivo(dir_.path(), {"missing.txt"}));
    ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_FALSE(kivo.AltScreen());
    const std::string line = "kivo: missing.txt: That file name doesn't exist.";
    EXPECT_TRUE(kivo.WaitForText(kivo.CursorRow() - 1, 1, line)) << kivo.RowText(kivo.CursorRow() - 1);
    EXPECT_EQ(kivo.CursorColumn(), 1);
    // After the screen was left, not on it.
    const std::string& out = kivo.Output();
    EXPECT_LT(out.rfind("\x1b[?1049l"), out.find(line));  // alternate screen off
}

// With standard output in a log, the reason still reaches the terminal, as
// one line after "Press any key.", and the log keeps its messages.
TEST_F(ConverterPathsE2e, WithOutputInALogTheReasonReachesTheTerminal) {
    PtyOptions options = Kivo(dir_.path(), {"missing.txt"});
    options.stdout_file = dir_.path() + ".log";
    PtyScreen kivo(options);
    ASSERT_TRUE(kivo.WaitFor([&] { return kivo.Output().find("Press any key.") != std::string::npos; }));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    const std::string line = "kivo: missing.txt: That file name doesn't exist.";
    EXPECT_TRUE(kivo.WaitForText(kivo.CursorRow() - 1, 1, line)) << kivo.RowText(kivo.CursorRow() - 1);
    const std::string log = FileBytes(dir_.path() + ".log");
    std::remove((dir_.path() + ".log").c_str());
    EXPECT_NE(log.find("That file name doesn't exist."), std::string::npos) << log;
    EXPECT_EQ(log.find("kivo: "), std::string::npos) << log;  // the reason is not in the log
}

TEST_F(ConverterPathsE2e, EscAtTheNameQuestionLeaves) {
    PtyScreen kivo(KivoLoggingErrors({}));
    ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
    kivo.Send("\x1b");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_FALSE(kivo.AltScreen());
    EXPECT_EQ(kivo.Output().find("Press any key."), std::string::npos);
    EXPECT_EQ(Errors(), "kivo: Left with Esc; nothing was made.\n");
}

TEST_F(ConverterPathsE2e, UnknownOptionsGetAUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> words;
        std::string option;
    };
    const Case cases[] = {
        {{"-V"}, "-V"},
        {{"--bogus"}, "--bogus"},
        {{"notes.txt", "-x"}, "-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        PtyScreen kivo(KivoLoggingErrors(c.words));
        EXPECT_EQ(kivo.WaitExit(), 2);
        EXPECT_EQ(kivo.Output().find('\x1b'), std::string::npos);  // no screen at all
        const std::string errors = Errors();
        EXPECT_EQ(errors.rfind("kivo: unknown option " + c.option + "\nUsage: kivo", 0), 0u) << errors;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/NOTES.EXE"));
    }
    // --help after a name is the option, not a target called --HELP.EXE.
    PtyScreen kivo(Kivo(dir_.path(), {"notes.txt", "--help"}));
    EXPECT_EQ(kivo.WaitExit(), 0);
    kivo.Settle();
    EXPECT_EQ(kivo.RowText(1).rfind("Usage: kivo", 0), 0u) << kivo.RowText(1);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/--HELP.EXE"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/NOTES.EXE"));
}

}  // namespace
