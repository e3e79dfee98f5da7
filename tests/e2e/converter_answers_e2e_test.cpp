// kivo's questions in a real pseudo-terminal: Escape throws a typed answer
// away, questions reach the terminal when standard output is a file, CR LF
// ends one answer in a file of answers, and "Copying..." is on the screen
// before the copy begins (kivo held at its first read of the source).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "converter_e2e.h"
#include "pty_screen.h"
#include "read_gate.h"
#include "temp_dir.h"

namespace {

// At each kind of prompt: an answer typed, Escape, and the typing is gone
// from the screen and from the answer; the prompt takes a new one.
TEST(ConverterAnswersE2e, EscapeThrowsTheTypedAnswerAwayAndThePromptWaitsOn) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string prompt;  // at row 5, column 3
        std::string thrown_away, answer;
        int closing_row;
        std::string target, target_bytes;  // the target afterwards ("" = as before)
    };
    const Case cases[] = {
        {"overwrite: y thrown away, then Enter", {"a.txt"}, "Target file already exists. OverWrite ?",
         "y", "", 7, "A.EXE", "old target"},
        {"source: a wrong name thrown away", {}, "What file do you want to use ?", "nothing.txt",
         "a.txt", 9, "A.EXE", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("A.TXT", NumberedLines(3, LineForm));
        if (c.target_bytes != "") dir.Write(c.target, c.target_bytes);
        PtyScreen kivo(Kivo(dir.path(), c.words));
        ASSERT_TRUE(kivo.WaitForText(5, 3, c.prompt)) << c.what << "\n" << kivo.RowText(5);
        const int answer_column = 3 + static_cast<int>(c.prompt.size());
        kivo.Send(c.thrown_away);
        ASSERT_TRUE(kivo.WaitForText(5, answer_column, c.thrown_away)) << c.what;
        kivo.Send(Xterm::Escape);  // Escape, alone
        ASSERT_TRUE(kivo.WaitFor([&] {
            return kivo.Text(5, answer_column, static_cast<int>(c.thrown_away.size())) ==
                   std::string(c.thrown_away.size(), ' ');
        })) << c.what << "\n" << kivo.RowText(5);
        EXPECT_TRUE(kivo.WaitForCursor(5, answer_column)) << c.what << ": " << kivo.CursorColumn();
        kivo.Send(c.answer + "\r");
        ASSERT_TRUE(kivo.WaitForText(c.closing_row, 3, "Press any key.")) << c.what;
        kivo.Send("x");
        // Status 0 only when a document was made.
        EXPECT_EQ(kivo.WaitExit(), c.target_bytes == "" ? 0 : 1) << c.what;
        const std::string target = dir.Read(c.target);
        if (c.target_bytes != "")
            EXPECT_EQ(target, c.target_bytes) << c.what;
        else
            EXPECT_EQ(target.substr(0, 4), "\x7f" "ELF") << c.what;
    }
}

// kivo A.TXT > log at a terminal: the question and "Press any key." are
// written to the terminal too (standard error), and answered there.
TEST(ConverterAnswersE2e, QuestionsReachTheTerminalWhenOutputIsAFile) {
    TempDir dir;
    dir.Write("A.TXT", NumberedLines(30, LineForm));
    dir.Write("A.EXE", "old target");
    PtyOptions options = Kivo(dir.path(), {"a.txt"});
    options.stdout_file = dir.path() + "/log";
    PtyScreen kivo(options);
    ASSERT_TRUE(kivo.WaitFor([&] {
        return kivo.RowText(1).rfind("Target file already exists. OverWrite ?", 0) == 0;
    })) << kivo.Output();
    kivo.Send("y");
    ASSERT_TRUE(kivo.WaitForText(1, 40, "y")) << kivo.RowText(1);
    kivo.Send("\r");
    ASSERT_TRUE(kivo.WaitForText(2, 1, "Press any key.")) << kivo.Output();
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 0);
    EXPECT_EQ(kivo.Output().find("\x1b[?1049h"), std::string::npos);  // no alternate screen taken
    EXPECT_EQ(dir.Read("A.EXE").substr(0, 4), "\x7f" "ELF");
    const std::string log = dir.Read("log");
    for (const char* line : {"Target file already exists. OverWrite ?", "Copying...", "File copied.",
                             "Press any key."})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;
}

// A file of answers with CR LF line ends: each line is one answer.
TEST(ConverterAnswersE2e, CrLfEndsOneAnswerInAFileOfAnswers) {
    TempDir dir;
    dir.Write("A.TXT", NumberedLines(30, LineForm));
    dir.Write("B.EXE", "old target");
    PtyOptions options = Kivo(dir.path(), {"a.txt", "b"});
    options.stdin_file = dir.Write("answers", "ok\r\ny\r\n");
    options.stdout_file = dir.path() + "/log";
    PtyScreen kivo(options);
    EXPECT_EQ(kivo.WaitExit(), 0);
    EXPECT_EQ(dir.Read("B.EXE").substr(0, 4), "\x7f" "ELF") << dir.Read("log");
}

// résumé.txt typed at the prompt finds the file the command line finds, and
// both make the same document.
TEST(ConverterAnswersE2e, ANameBeyondAsciiTypedFindsTheSameFile) {
    const std::string name = "r\xc3\xa9sum\xc3\xa9.txt";
    const std::string document = "R\xc3\xa9SUM\xc3\xa9.EXE";
    for (const bool typed : {true, false}) {
        TempDir dir;
        dir.Write(name, NumberedLines(3, LineForm));
        PtyScreen kivo(Kivo(dir.path(), typed ? std::vector<std::string>{} : std::vector<std::string>{name}));
        int closing_row = 7;
        if (typed) {
            ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
            kivo.Send(name);
            ASSERT_TRUE(kivo.WaitForText(5, 33, name)) << kivo.RowText(5);  // shown as typed
            kivo.Send("\r");
            closing_row = 9;
        }
        ASSERT_TRUE(kivo.WaitForText(closing_row, 3, "Press any key.")) << kivo.RowText(closing_row - 1);
        EXPECT_EQ(kivo.Text(closing_row - 1, 3, 12), "File copied.") << typed;
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), 0);
        EXPECT_EQ(dir.Read(document).substr(0, 4), "\x7f" "ELF") << typed;
    }
}

// A name typed in the locale's character set: one byte a letter in
// Latin-1 and Latin-9 finds the same résumé.txt as UTF-8 does in a UTF-8
// locale (the screen, 7-bit there, shows e for é); in the C locale 8-bit
// bytes are no characters, so nothing of them is typed.
TEST(ConverterAnswersE2e, ANameTypedInTheLocalesCharacterSet) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string typed, shown;
        bool found;
    };
    const Case cases[] = {
        {{{"LANG", "C.UTF-8"}}, "r\xc3\xa9sum\xc3\xa9.txt", "r\xc3\xa9sum\xc3\xa9.txt", true},
        {{{"LANG", "en_US.ISO-8859-1"}}, "r\xe9sum\xe9.txt", "resume.txt", true},
        {{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "de_DE.ISO-8859-15@euro"}}, "r\xe9sum\xe9.txt", "resume.txt", true},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, "r\xc3\xa9sum\xc3\xa9.txt", "rsum.txt", false},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& [name, value] : c.env) trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        TempDir dir;
        dir.Write("r\xc3\xa9sum\xc3\xa9.txt", NumberedLines(3, LineForm));  // the system's names are UTF-8
        PtyOptions options = Kivo(dir.path(), {});
        for (const auto& [name, value] : c.env) options.env[name] = value;
        PtyScreen kivo(options);
        ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
        kivo.Send(c.typed);
        ASSERT_TRUE(kivo.WaitForText(5, 33, c.shown)) << kivo.RowText(5);
        int characters = 0;
        for (char byte : c.shown) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        ASSERT_TRUE(kivo.WaitForCursor(5, 33 + characters)) << kivo.CursorColumn();
        kivo.Send("\r");
        ASSERT_TRUE(kivo.WaitForText(9, 3, "Press any key.")) << kivo.RowText(7) << "\n" << kivo.RowText(9);
        if (c.found)
            EXPECT_EQ(kivo.Text(8, 3, 12), "File copied.") << kivo.RowText(7) << "\n" << kivo.RowText(8);
        else
            EXPECT_EQ(kivo.Text(7, 3, 29), "That file name doesn't exist.") << kivo.RowText(7);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/R\xc3\xa9SUM\xc3\xa9.EXE"), c.found);
        kivo.Send("x");
        EXPECT_EQ(kivo.WaitExit(), c.found ? 0 : 1);
    }
}

// kivo stopped at its first read of the source: by then "Copying..." is on
// the screen.
TEST(ConverterAnswersE2e, CopyingIsOnTheScreenBeforeTheCopyBegins) {
    TempDir dir;
    dir.Write("A.TXT", NumberedLines(30, LineForm));
    PtyOptions options = Kivo(dir.path(), {"a.txt"});
    const std::string gate = dir.path() + "/gate";
    HoldAtFirstRead(options, dir.path() + "/A.TXT", gate);
    PtyScreen kivo(options);
    ASSERT_TRUE(WaitAtGate(kivo, gate));
    EXPECT_TRUE(kivo.WaitForText(5, 3, "Copying...")) << kivo.RowText(5);
    EXPECT_EQ(kivo.Text(6, 3, 12), std::string(12, ' '));  // not yet "File copied."
    OpenGate(gate);
    ASSERT_TRUE(kivo.WaitForText(7, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 0);
}
}  // namespace
