// kivo's command line read as a Linux command's: which words are options
// (wherever they stand, until "--"), which are unknown options, and which
// are left to the converter as names.
#include "linux_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kivo_version.h"
#include "temp_dir.h"

namespace {

enum Reply { NotAnOption, UsageReply, VersionReply, MisuseReply };

// Runs the reader on the words, with kivo put in front as argv[0], and sorts its answer into one
// of the four kinds. The reply text comes back through reply, and the names too if the caller
// passes a place for them.
Reply ReplyTo(const std::vector<const char*>& words, std::string& reply,
              std::vector<std::string>* names = nullptr) {
    std::vector<const char*> argv = {"kivo"};
    argv.insert(argv.end(), words.begin(), words.end());
    // The vector has no closing null pointer, so only the count tells the reader where the words
    // end.
    const KivoCommandLine line = ReadKivoCommandLine(static_cast<int>(argv.size()), argv.data());
    reply = line.reply;
    if (names) *names = line.names;
    if (line.outcome == KivoCommandLine::Convert) return NotAnOption;
    if (line.outcome == KivoCommandLine::Misuse) return MisuseReply;
    // Usage and version are told apart by how the text begins; rfind with position 0 can match
    // only at the start. Any other text counts as VersionReply here, so the version test below
    // compares the text itself.
    return reply.rfind("Usage: kivo", 0) == 0 ? UsageReply : VersionReply;
}

// In a directory that holds a file named "-notes.txt".
class LinuxOptions : public ::testing::Test {
protected:
    // The file must exist in the current directory for -notes.txt to be read as a name and not as
    // an unknown option. The old directory is noted before the change, so that TearDown can return
    // to it before dir_ is destroyed.
    void SetUp() override {
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        dir_.Write("-notes.txt", "text\r\n");
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(previous_), 0); }
    TempDir dir_;
    char previous_[4096] = {};
};

TEST_F(LinuxOptions, EveryWordIsAnOptionOrAName) {
    // The first word that calls for a reply decides: --bogus before --help is misuse, after it
    // goes unnoticed. The first -- is dropped and ends the options, so in "-- -x --" both later
    // words are names. Options must match in full and in their exact case, which makes -H and
    // --versions unknown.
    struct Case {
        std::vector<const char*> words;
        Reply expected;
        std::vector<std::string> names;  // for NotAnOption
    } cases[] = {
        {{"-h"}, UsageReply, {}},
        {{"--help"}, UsageReply, {}},
        {{"--help", "notes.txt"}, UsageReply, {}},
        {{"notes.txt", "--help"}, UsageReply, {}},  // an option wherever it stands
        {{"--version"}, VersionReply, {}},
        {{"--version", "--help"}, VersionReply, {}},  // the first decides
        {{"--help", "--bogus"}, UsageReply, {}},
        {{"--bogus", "--help"}, MisuseReply, {}},
        {{"-V"}, MisuseReply, {}},
        {{"--bogus"}, MisuseReply, {}},
        {{"-H"}, MisuseReply, {}},
        {{"--HELP"}, MisuseReply, {}},
        {{"-help"}, MisuseReply, {}},
        {{"--versions"}, MisuseReply, {}},
        {{"-"}, MisuseReply, {}},
        {{"notes.txt", "-x"}, MisuseReply, {}},
        {{}, NotAnOption, {}},
        {{"notes.txt"}, NotAnOption, {"notes.txt"}},
        {{"notes.txt", "b.exe"}, NotAnOption, {"notes.txt", "b.exe"}},
        {{"/h"}, NotAnOption, {"/h"}},  // the manual, as before
        {{"/H", "a.txt"}, NotAnOption, {"/H", "a.txt"}},
        {{"--"}, NotAnOption, {}},
        {{"--", "--help"}, NotAnOption, {"--help"}},
        {{"--", "-x", "--"}, NotAnOption, {"-x", "--"}},
        {{"a.txt", "--", "-b"}, NotAnOption, {"a.txt", "-b"}},
        {{"-notes.txt"}, NotAnOption, {"-notes.txt"}},  // an existing file's name
        {{""}, NotAnOption, {""}},
    };
    for (const Case& c : cases) {
        std::string reply;
        std::vector<std::string> names;
        std::string shown;
        for (const char* word : c.words) shown += std::string(" ") + word;
        EXPECT_EQ(ReplyTo(c.words, reply, &names), c.expected) << shown;
        if (c.expected == NotAnOption) {
            EXPECT_EQ(reply, "") << shown;
            EXPECT_EQ(names, c.names) << shown;
        } else {
            // A reply leaves no names behind, even where one stood before the option, as in
            // "notes.txt --help".
            EXPECT_TRUE(names.empty()) << shown;
        }
    }
}

// --pc and --utf8 force the kind of text, wherever they stand; the last
// one holds.
TEST_F(LinuxOptions, TextKindOptions) {
    // A kind of 0 means that no option forced one. With "--utf8 --pc" the kind is P; after -- the
    // word --pc is a mere name and the kind stays 0.
    struct Case {
        std::vector<const char*> words;
        Reply expected;
        char kind;
        std::vector<std::string> names;
    } cases[] = {
        {{"--pc", "notes.txt"}, NotAnOption, 'P', {"notes.txt"}},
        {{"--utf8", "notes.txt", "out.exe"}, NotAnOption, 'U', {"notes.txt", "out.exe"}},
        {{"--utf8"}, NotAnOption, 'U', {}},
        {{"notes.txt", "--pc"}, NotAnOption, 'P', {"notes.txt"}},
        {{"--utf8", "--pc"}, NotAnOption, 'P', {}},
        {{"notes.txt"}, NotAnOption, 0, {"notes.txt"}},
        {{"--", "--pc"}, NotAnOption, 0, {"--pc"}},
        {{"--PC", "notes.txt"}, MisuseReply, 0, {}},
        {{"--utf-8", "notes.txt"}, MisuseReply, 0, {}},
        {{"--pcx", "notes.txt"}, MisuseReply, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"kivo"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        // ReplyTo does not pass on text_kind, so the words are read here once more for the kind
        // and the names.
        const KivoCommandLine line = ReadKivoCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string shown;
        for (const char* word : c.words) shown += std::string(" ") + word;
        std::string reply;
        EXPECT_EQ(ReplyTo(c.words, reply), c.expected) << shown;
        if (c.expected != NotAnOption) continue;
        EXPECT_EQ(line.text_kind, c.kind) << shown;
        EXPECT_EQ(line.names, c.names) << shown;
    }
}

TEST_F(LinuxOptions, UnknownOptionIsNamedWithAShortUsage) {
    std::string reply;
    ASSERT_EQ(ReplyTo({"a.txt", "--bogus"}, reply), MisuseReply);
    EXPECT_EQ(reply,
              "kivo: unknown option --bogus\n"
              "Usage: kivo [OPTION]... [SOURCE [TARGET]]\n"
              "Try 'kivo --help' for more.\n");
}

TEST_F(LinuxOptions, VersionIsTheReleaseOnOneLine) {
    std::string reply;
    ASSERT_EQ(ReplyTo({"--version"}, reply), VersionReply);
    EXPECT_EQ(reply, std::string("kivo ") + KivoVersion + "\n");
    // An empty KivoVersion could satisfy the comparison above, so it is ruled out separately.
    EXPECT_NE(std::string(KivoVersion), "");
}

// The usage names every way to start kivo and how it ends, and fits an
// 80-column terminal.
TEST_F(LinuxOptions, UsageIsShortAndComplete) {
    std::string reply;
    ASSERT_EQ(ReplyTo({"--help"}, reply), UsageReply);
    // The two blanks in "--  " make it match the entry for -- itself; a bare -- would be found in
    // --help as well.
    for (const char* part : {"SOURCE", "TARGET", "/H", "-h, --help", "--version", "--pc", "--utf8", "--  ", "kivo(1)", "0", "1", "2"})
        EXPECT_NE(reply.find(part), std::string::npos) << part;
    // The loop below relies on this. Without a final line end, find would return npos, end + 1
    // would wrap round to 0 and the loop would start over without end.
    ASSERT_EQ(reply.back(), '\n');
    size_t lines = 0;
    for (size_t start = 0; start < reply.size(); ++lines) {
        const size_t end = reply.find('\n', start);
        EXPECT_LE(end - start, 79u) << reply.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_LE(lines, 23u);  // one screen, with the prompt below it
}

}  // namespace
