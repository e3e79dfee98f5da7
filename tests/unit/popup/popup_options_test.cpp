// kivopop's command line: its options before the command, "--", an unknown
// option, and the command left whole with its own options.
#include "popup_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivo_version.h"

namespace {

// Each row of words is put behind a program name, given to ReadPopCommandLine and compared in
// outcome, reply and command. Reading stops at the first word that is not an option, or just after
// "--", and what follows is handed on untouched. Help, version and an unknown option give a reply
// and an empty command, even when a command follows, as in "--help vi". A lone "-" counts as an
// unknown option.
TEST(PopCommandLine, OptionsBeforeTheCommandTheRestIsTheCommand) {
    struct Case {
        std::vector<const char*> words;
        PopCommandLine::Outcome outcome;
        std::string reply_start;  // Reply and Misuse
        std::vector<std::string> command;
    } cases[] = {
        {{}, PopCommandLine::Host, "", {}},
        {{"vi", "-R", "notes.txt"}, PopCommandLine::Host, "", {"vi", "-R", "notes.txt"}},
        {{"sh", "--help"}, PopCommandLine::Host, "", {"sh", "--help"}},  // the command's own
        {{"--", "-weird", "x"}, PopCommandLine::Host, "", {"-weird", "x"}},
        {{"--", "--help"}, PopCommandLine::Host, "", {"--help"}},
        {{"--"}, PopCommandLine::Host, "", {}},
        {{"-h"}, PopCommandLine::Reply, "Usage: kivopop", {}},
        {{"--help"}, PopCommandLine::Reply, "Usage: kivopop", {}},
        {{"--help", "vi"}, PopCommandLine::Reply, "Usage: kivopop", {}},
        {{"--version"}, PopCommandLine::Reply, std::string("kivopop ") + KivoVersion + "\n", {}},
        {{"--bogus"}, PopCommandLine::Misuse, "kivopop: unknown option --bogus\nUsage: kivopop", {}},
        {{"-V"}, PopCommandLine::Misuse, "kivopop: unknown option -V\n", {}},
        {{"-"}, PopCommandLine::Misuse, "kivopop: unknown option -\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"kivopop"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        // Nothing marks the end of the words but the count passed here.
        const PopCommandLine line = ReadPopCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string shown;
        for (const char* word : c.words) shown += std::string(" ") + word;
        EXPECT_EQ(line.outcome, c.outcome) << shown;
        // Only the beginning is compared, as long as reply_start; the usage text itself is left to
        // the next test.
        EXPECT_EQ(line.reply.substr(0, c.reply_start.size()), c.reply_start) << shown;
        EXPECT_EQ(line.command, c.command) << shown;
    }
}

// The usage names the options and fits an 80-column terminal.
TEST(PopCommandLine, UsageIsShortAndComplete) {
    const char* argv[] = {"kivopop", "--help"};
    const std::string usage = ReadPopCommandLine(2, argv).reply;
    for (const char* part : {"COMMAND", "-h, --help", "--version", "--  ", "Alt-R", "kivopop(1)"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // Goes from newline to newline, so the usage has to end in one. At most 79 characters leave
    // the last of 80 columns free.
    for (size_t start = 0; start < usage.size();) {
        const size_t end = usage.find('\n', start);
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
