// kivo's Linux options in a real pseudo-terminal: -h, --help and --version
// print plain lines on standard output, leave the terminal's screen and
// modes alone, make no file, and end with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kivo_version.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {

// The first line each option prints.
std::string FirstLineOf(const std::string& option) {
    return option == "--version" ? std::string("kivo ") + KivoVersion : "Usage: kivo [OPTION]... [SOURCE [TARGET]]";
}

TEST(ConverterOptionsE2e, PrintOnTheTerminalAndEndWithZero) {
    for (const char* option : {"-h", "--help", "--version"}) {
        TempDir dir;
        PtyOptions options;
        options.argv = {BinaryPath("kivo"), option};
        options.cwd = dir.path();
        PtyScreen kivo(options);
        EXPECT_EQ(kivo.WaitExit(), 0) << option;
        kivo.Settle();
        EXPECT_EQ(kivo.RowText(1).substr(0, FirstLineOf(option).size()), FirstLineOf(option)) << option;
        EXPECT_FALSE(kivo.AltScreen()) << option;
        // No frame, no screen clearing, no mode changes: plain lines only.
        EXPECT_EQ(kivo.Output().find('\x1b'), std::string::npos) << option;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << option;
    }
}

TEST(ConverterOptionsE2e, RedirectedOutputGetsTheSameLines) {
    for (const char* option : {"--help", "--version"}) {
        TempDir dir;
        PtyOptions options;
        options.argv = {BinaryPath("kivo"), option};
        options.cwd = dir.path();
        options.stdout_file = dir.path() + "/out";
        PtyScreen kivo(options);
        EXPECT_EQ(kivo.WaitExit(), 0) << option;
        const std::string out = dir.Read("out");
        EXPECT_EQ(out.substr(0, FirstLineOf(option).size() + 1), FirstLineOf(option) + "\n") << out;
    }
}

}  // namespace
