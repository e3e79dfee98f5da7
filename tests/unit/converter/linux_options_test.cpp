// The Linux options of kivo: which first words are taken as -h, --help and
// --version, and which are left to the converter as names.
#include "linux_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivo_version.h"

namespace {

enum Reply { NotAnOption, UsageReply, VersionReply };

Reply ReplyTo(const std::vector<const char*>& words, std::string& reply) {
    std::vector<const char*> argv = {"kivo"};
    argv.insert(argv.end(), words.begin(), words.end());
    if (!LinuxOptionReply(static_cast<int>(argv.size()), argv.data(), reply)) return NotAnOption;
    return reply.rfind("Usage: kivo", 0) == 0 ? UsageReply : VersionReply;
}

TEST(LinuxOptions, FirstWordSelectsTheReply) {
    struct Case {
        std::vector<const char*> words;
        Reply expected;
    } cases[] = {
        {{"-h"}, UsageReply},
        {{"--help"}, UsageReply},
        {{"--help", "notes.txt"}, UsageReply},
        {{"--version"}, VersionReply},
        {{"--version", "--help"}, VersionReply},
        {{}, NotAnOption},
        {{"notes.txt"}, NotAnOption},
        {{"notes.txt", "--help"}, NotAnOption},  // a target, as typed
        {{"/h"}, NotAnOption},                   // the manual, as before
        {{"/H"}, NotAnOption},
        {{"-H"}, NotAnOption},
        {{"--HELP"}, NotAnOption},
        {{"-help"}, NotAnOption},
        {{"--versions"}, NotAnOption},
        {{"--"}, NotAnOption},
        {{""}, NotAnOption},
    };
    for (const Case& c : cases) {
        std::string reply;
        const std::string shown = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(ReplyTo(c.words, reply), c.expected) << shown;
        if (c.expected == NotAnOption) {
            EXPECT_EQ(reply, "") << shown;
        }
    }
}

TEST(LinuxOptions, VersionIsTheReleaseOnOneLine) {
    std::string reply;
    ASSERT_EQ(ReplyTo({"--version"}, reply), VersionReply);
    EXPECT_EQ(reply, std::string("kivo ") + KivoVersion + "\n");
    EXPECT_NE(std::string(KivoVersion), "");
}

// The usage names every way to start kivo and fits an 80-column terminal.
TEST(LinuxOptions, UsageIsShortAndComplete) {
    std::string reply;
    ASSERT_EQ(ReplyTo({"--help"}, reply), UsageReply);
    for (const char* part : {"SOURCE", "TARGET", "/H", "-h, --help", "--version", "--pc", "--utf8", "kivo(1)"})
        EXPECT_NE(reply.find(part), std::string::npos) << part;
    ASSERT_EQ(reply.back(), '\n');
    size_t lines = 0;
    for (size_t start = 0; start < reply.size(); ++lines) {
        const size_t end = reply.find('\n', start);
        EXPECT_LE(end - start, 79u) << reply.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_LE(lines, 23u);  // one screen, with the prompt below it
}

// --pc and --utf8 force the text kind only as the first word; the rest of
// the line is the converter's as typed.
TEST(LinuxOptions, TextKindOptionIsTakenOnlyAsTheFirstWord) {
    struct Case {
        std::string line;
        char kind;
        std::string rest;
    } cases[] = {
        {"--pc notes.txt", 'P', "notes.txt"},
        {"--utf8 notes.txt out.exe", 'U', "notes.txt out.exe"},
        {"--utf8\t  notes.txt", 'U', "notes.txt"},
        {"--utf8", 'U', ""},
        {"notes.txt --pc", 0, "notes.txt --pc"},
        {"--PC notes.txt", 0, "--PC notes.txt"},
        {"--utf-8 notes.txt", 0, "--utf-8 notes.txt"},
        {"--pcx notes.txt", 0, "--pcx notes.txt"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(TakeTextKindOption(line), c.kind) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

}  // namespace
