// The command line as the program sees it, and commands run through the
// interpreter: COMSPEC, a program of the current directory found by its DOS
// name, the interactive interpreter for an empty command, and the wait.
#include "files/command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_error.h"
#include "headless_backend.h"
#include "temp_dir.h"
#include "text.h"

namespace {
// A temporary directory made current, with COMSPEC cleared; both put back.
class CommandTest : public ::testing::Test {
protected:
    // The current directory and COMSPEC belong to the whole process, so both are saved before they
    // change. The assertion comes last because TearDown runs even after SetUp has failed and needs
    // the saved values.
    void SetUp() override {
        ResetHeadless();
        char here[4096];
        saved_dir_ = getcwd(here, sizeof here) ? here : "/";
        const char* comspec = getenv("COMSPEC");
        saved_comspec_ = comspec ? comspec : "";
        unsetenv("COMSPEC");
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override {
        // Leaves the temporary directory before dir_ is destroyed, which deletes it.
        EXPECT_EQ(chdir(saved_dir_.c_str()), 0);
        if (!saved_comspec_.empty()) setenv("COMSPEC", saved_comspec_.c_str(), 1);
    }
    std::string Script(const std::string& name, const std::string& body) const {
        std::string path = dir_.Write(name, "#!/bin/sh\n" + body);
        // Write creates the file without execute permission, so it has to be added before the
        // script can be run by name.
        chmod(path.c_str(), 0755);
        return path;
    }

    TempDir dir_;
    std::string saved_dir_, saved_comspec_;
};
}  // namespace

TEST(CommandLine, ArgumentsJoinedLeadingBlanksGone) {
    struct Case {
        const char* name;
        std::vector<const char*> argv;
        std::string line;
    };
    const Case cases[] = {
        {"nothing", {"prog"}, ""},
        {"two words", {"prog", "a.txt", "B.EXE"}, "a.txt B.EXE"},
        {"blanks and tabs in front", {"prog", " \t  27689"}, "27689"},
        {"case and trailing blanks kept", {"prog", "Read.Me  "}, "Read.Me  "},
        {"empty arguments", {"prog", "", "x"}, "x"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* arg : c.argv) argv.push_back(const_cast<char*>(arg));
        SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(CommandLine(), c.line) << c.name;
    }
    // The blanks in front of the digits must not keep TextNumber from reading 27689.
    char* topic[] = {const_cast<char*>("KIVO-DOC.EXE"), const_cast<char*>("  27689")};
    SetCommandLineArguments(2, topic);
    EXPECT_EQ(TextNumber(CommandLine()), 27689);
}

TEST_F(CommandTest, RunsAProgramOfTheCurrentDirectoryAndWaits) {
    // A name DOS knows as RUNME~1; it writes late, so only a waiting caller sees it.
    Script("run me", "sleep 0.2; echo \"$@\" > out.txt\n");
    // The quoted part must arrive as one argument: echo puts a single blank between arguments, so
    // the two blanks before "three" survive only if it was not split.
    RunCommand("RUNME~1 one 'two  three'");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(dir_.Read("out.txt"), "one two  three\n");
    Script("lower.sh", "echo lower > out.txt\n");
    // The file is called lower.sh, so the script runs only if the name is matched without regard
    // to case.
    RunCommand("LOWER.SH");
    EXPECT_EQ(dir_.Read("out.txt"), "lower\n");
}

TEST_F(CommandTest, TheCommandIsOneArgumentOfTheInterpreter) {
    // This interpreter writes each argument in brackets on its own line, which shows where one
    // ends. The semicolon has to stay inside the second argument, after -c.
    setenv("COMSPEC", Script("interp", "for a in \"$@\"; do echo \"[$a]\"; done > args.txt\n").c_str(), 1);
    RunCommand("KIVO-DOC.EXE 27689; rm -rf x");
    EXPECT_EQ(dir_.Read("args.txt"), "[-c]\n[KIVO-DOC.EXE 27689; rm -rf x]\n");
    // The loop has nothing to go through now, but its redirection still empties args.txt. Had the
    // interpreter not run again, the two lines from before would still be there.
    RunCommand("");
    EXPECT_EQ(dir_.Read("args.txt"), "");  // interactive: no arguments at all
}

TEST_F(CommandTest, AnEmptyCommandStartsTheInterpreter) {
    std::string script = dir_.Write("input.txt", "echo x > out\nexit\n");
    // The interpreter takes its commands from standard input, so descriptor 0 is the script file
    // during the call. The duplicate puts the old input back before the result is checked.
    int saved_input = dup(0);
    int input = open(script.c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    dup2(input, 0);
    close(input);
    RunCommand("");
    dup2(saved_input, 0);
    close(saved_input);
    EXPECT_EQ(dir_.Read("out"), "x\n");
}

TEST_F(CommandTest, AnInterpreterThatCannotRunIsOnlyRecorded) {
    // The directory is new and holds no such file, so starting the interpreter must fail; the call
    // still returns, and the failure is read from FileError.
    setenv("COMSPEC", (dir_.path() + "/no-such-interpreter").c_str(), 1);
    RunCommand("echo never");
    EXPECT_EQ(FileError, 53);
}

TEST(OwnExecutablePath, NamesThisProgram) {
    std::string path = OwnExecutablePath();
    ASSERT_FALSE(path.empty());
    // An absolute path stays good after a change of the current directory.
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
}
