// The programs with their standard streams taken away or redirected, in a
// real pseudo-terminal: a closed input is the end of input, a document whose
// output is not a terminal writes its text there as a pager does, and
// Ctrl-\ is a key rather than a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "document_builder.h"
#include "key_strings.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {

// Lines "Line 0001 ...", each with a control byte and a high byte that
// must pass through unchanged.
constexpr char LineForm[] = "Line %04d of the text \x01\xb3";

class StandardStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = NumberedLines(3000, LineForm);  // more than one block of output
        path_ = WriteDocument(dir_.path(), "STREAMS.EXE", " 125", text_);
        ASSERT_FALSE(path_.empty());
        struct stat info {};
        ASSERT_EQ(stat(path_.c_str(), &info), 0);
        text_origin_ = static_cast<long>(info.st_size) - static_cast<long>(text_.size());
    }
    PtyOptions Options(const std::vector<std::string>& argv) const {
        PtyOptions options;
        options.argv = argv;
        options.cwd = dir_.path();
        return options;
    }
    static void ExpectTerminalPutBack(const PtyScreen& screen) {
        EXPECT_FALSE(screen.AltScreen());
        EXPECT_TRUE(screen.CursorVisible());
        EXPECT_FALSE(screen.MouseReporting());
    }

    TempDir dir_;
    std::string text_, path_;
    long text_origin_ = 0;
};

TEST_F(StandardStreamsTest, AClosedInputIsTheEndOfInput) {
    dir_.Write("NOTES.TXT", "A note\r\n");
    struct Program {
        std::vector<std::string> argv;
        int status;
    };
    const Program programs[] = {
        {{path_}, 0},                                // the reader
        {{path_, std::to_string(text_origin_)}, 0},  // the reader with an offset
        {{BinaryPath("kivo")}, 1},                   // the converter asking for a source: none comes
        {{BinaryPath("kivo"), "NOTES.TXT"}, 0},      // the converter with its answer given
    };
    for (const auto& [argv, status] : programs) {
        SCOPED_TRACE(argv[0] + (argv.size() > 1 ? " " + argv[1] : ""));
        PtyOptions options = Options(argv);
        options.close_stdin = true;
        PtyScreen screen(options);
        EXPECT_EQ(screen.WaitExit(), status);
        ExpectTerminalPutBack(screen);
    }
}

TEST_F(StandardStreamsTest, RedirectedOutputGetsTheTextAsAPagerGivesIt) {
    struct Case {
        const char* what;
        std::string tail;      // the command line after the document's name
        std::string expected;  // what standard output gets
    };
    const Case cases[] = {
        {"no offset: the whole text", "", text_},
        {"an offset: from there to the end", std::to_string(text_origin_ + 31), text_.substr(31)},
        {"an offset before the text counts from the file's start", " " + std::to_string(text_origin_ - 3),
         std::string()},  // filled in below: the stub's last bytes, then the text
        {"an offset past the end: nothing", std::to_string(text_origin_ + static_cast<long>(text_.size()) + 5),
         ""},
        {"a negative offset: nothing", "-40", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyOptions options = Options({path_});
        if (!c.tail.empty()) options.argv.push_back(c.tail);
        options.stdout_file = dir_.path() + "/out.txt";
        PtyScreen screen(options);
        EXPECT_EQ(screen.WaitExit(), 0);
        const std::string out = dir_.Read("out.txt");
        if (c.tail.size() > 1 && c.tail[0] == ' ') {
            EXPECT_EQ(out.size(), text_.size() + 3);
            EXPECT_EQ(out.substr(3), text_);
        } else {
            EXPECT_EQ(out.size(), c.expected.size());
            EXPECT_TRUE(out == c.expected);
        }
        EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos) << "the terminal is left alone";
    }
}

TEST_F(StandardStreamsTest, ADocumentWorksInAPipe) {
    PtyOptions options = Options({"/bin/sh", "-c", "./STREAMS.EXE | grep -a -n 'Line 2042'"});
    options.stdout_file = dir_.path() + "/found.txt";
    PtyScreen screen(options);
    EXPECT_EQ(screen.WaitExit(), 0);
    EXPECT_EQ(dir_.Read("found.txt"), "2042:Line 2042 of the text \x01\xb3\r\n");
}

TEST_F(StandardStreamsTest, CtrlBackslashIsAKeyNotASignal) {
    PtyScreen screen(Options({path_}));
    ASSERT_TRUE(screen.WaitForText(2, 1, "Line 0001"));
    screen.Send("\x1c");  // Ctrl-\: key 28, which does nothing
    screen.Send(Xterm::PageDown);
    EXPECT_TRUE(screen.WaitForText(2, 1, "Line 0025")) << "the reader still runs";
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
    ExpectTerminalPutBack(screen);
}
}  // namespace
