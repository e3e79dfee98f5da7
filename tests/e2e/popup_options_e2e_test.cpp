// kivopop's options in a real pseudo-terminal: --help and --version print
// plain lines and end with 0, with no banner and nothing started; an
// unknown option gets a short usage on standard error and status 2; "--"
// hosts the command after it.
#include <gtest/gtest.h>

#include <string>

#include "kivo_version.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace {

TEST(PopupOptionsE2e, HelpAndVersionPrintAndEndWithZero) {
    struct Case {
        const char* option;
        std::string first_line;
    };
    const Case cases[] = {
        {"--help", "Usage: kivopop [COMMAND [ARGUMENT]...]"},
        {"-h", "Usage: kivopop [COMMAND [ARGUMENT]...]"},
        {"--version", std::string("kivopop ") + KivoVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        PtyOptions options;
        options.argv = {BinaryPath("kivopop"), c.option};
        PtyScreen kivopop(options);
        EXPECT_EQ(kivopop.WaitExit(), 0);
        kivopop.Settle();
        EXPECT_EQ(kivopop.RowText(1).substr(0, c.first_line.size()), c.first_line);
        EXPECT_EQ(kivopop.Output().find("KIVOPOP"), std::string::npos);  // no banner
        EXPECT_EQ(kivopop.Output().find('\x1b'), std::string::npos);     // no terminal queries
    }
    // Standard output need not be a terminal for them.
    TempDir dir;
    PtyOptions options;
    options.argv = {BinaryPath("kivopop"), "--version"};
    options.stdout_file = dir.path() + "/out";
    PtyScreen kivopop(options);
    EXPECT_EQ(kivopop.WaitExit(), 0);
    EXPECT_EQ(dir.Read("out"), std::string("kivopop ") + KivoVersion + "\n");
}

TEST(PopupOptionsE2e, UnknownOptionGetsAUsageAndStatusTwo) {
    TempDir dir;
    PtyOptions options;
    options.argv = {BinaryPath("kivopop"), "--bogus"};
    options.stderr_file = dir.path() + "/err";
    PtyScreen kivopop(options);
    EXPECT_EQ(kivopop.WaitExit(), 2);
    const std::string errors = dir.Read("err");
    EXPECT_EQ(errors.rfind("kivopop: unknown option --bogus\nUsage: kivopop", 0), 0u) << errors;
    EXPECT_EQ(kivopop.Output().find("KIVOPOP"), std::string::npos);
}

// After "--" the words are the command, ended with its own status.
TEST(PopupOptionsE2e, DoubleDashHostsTheCommandAfterIt) {
    PtyOptions options;
    options.argv = {BinaryPath("kivopop"), "--", "/bin/sh", "-c", "echo hosted; exit 7"};
    PtyScreen kivopop(options);
    EXPECT_TRUE(kivopop.WaitFor([&] { return kivopop.Output().find("hosted") != std::string::npos; }));
    EXPECT_EQ(kivopop.WaitExit(), 7);
}

}  // namespace
