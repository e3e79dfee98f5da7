// Reading text files: where lines end (CR LF, LF, lone CR, the cut at the
// buffer length, Ctrl-Z), the end test, 64-bit positions, and the handles
// and error numbers of open and close; blocks read as they are.
#include "files/text_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/dos_names.h"
#include "file_error.h"
#include "temp_dir.h"

using namespace std::string_literals;

namespace {
// Every line ReadLine gives with a 128-byte buffer until the file ends.
std::vector<std::string> AllLines(const std::string& path) {
    // The handle starts at -1 and an opened file must get 5 or more, because CloseFile refuses 0
    // to 4 as the standard handles.
    std::vector<std::string> lines;
    int handle = -1;
    OpenFile(path, handle);
    EXPECT_GE(handle, 5);
    // The length of the buffer is the limit for one line, so its 128 blanks matter only by their
    // number. The loop also stops at 100 lines, so a reader that no longer moves forward fails the
    // comparison instead of hanging the test.
    std::string buffer(128, ' ');
    while (AtEndOfFile(handle) == 0 && lines.size() < 100) lines.push_back(ReadLine(handle, buffer));
    CloseFile(handle);
    return lines;
}
}  // namespace

// The bytes consumed include the line end and a Ctrl-Z, which the line length leaves out: "AB",
// Ctrl-Z, CR LF has length 2 and consumes 5. The data may be longer than the limit, and a CR that
// is the last byte within the limit still takes an LF just after it: "ABC" with CR LF and a limit
// of 4 consumes 5.
TEST(CutLine, LineEndsAndCuts) {
    struct Case {
        const char* name;
        std::string data;
        size_t limit;
        size_t line_length, consumed;
        // Both are false when the data runs out below the limit without a line end, as with
        // "LAST". Having exactly as many bytes as the limit already counts as cut.
        bool complete, cut;
    };
    const Case cases[] = {
        {"CR LF", "AB\r\nC", 128, 2, 4, true, false},
        {"LF alone ends a line", "AB\nC", 128, 2, 3, true, false},
        {"lone CR keeps the next byte", "AB\rC", 128, 2, 3, true, false},
        {"CR CR LF is two line ends", "A\r\r\n", 128, 1, 2, true, false},
        {"CR as the last byte of the file", "AB\r", 128, 2, 3, true, false},
        {"CR at the limit, LF after it", "ABC\r\nD", 4, 3, 5, true, false},
        {"CR at the limit, a letter after it", "ABC\rD", 4, 3, 4, true, false},
        {"no line end, fewer bytes than the limit", "LAST", 128, 4, 4, false, false},
        {"no line end within the limit", "ABCDEF", 4, 4, 4, false, true},
        {"exactly the limit and the file ends", "ABCD", 4, 4, 4, false, true},
        {"Ctrl-Z before the line end", "AB\x1a\r\n", 128, 2, 5, true, false},
        {"Ctrl-Z alone", "\x1a", 128, 0, 1, false, false},
        {"empty line", "\r\nX", 128, 0, 2, true, false},
        {"nothing", "", 128, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        LineCut cut = CutLine(c.data.data(), c.data.size(), c.limit);
        EXPECT_EQ(cut.line_length, c.line_length) << c.name;
        EXPECT_EQ(cut.consumed, c.consumed) << c.name;
        EXPECT_EQ(cut.complete, c.complete) << c.name;
        EXPECT_EQ(cut.cut, c.cut) << c.name;
    }
}

TEST(ReadLine, LinesOfAFile) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // With 127 characters the CR is byte 128 and its LF lies just outside the buffer, yet both
    // belong to one line end. With 128 characters the line is cut before its CR LF, which then
    // reads as an empty line of its own.
    const std::string x127(127, 'x'), x128(128, 'x');
    const Case cases[] = {
        {"CR LF", "AB\r\nC", {"AB", "C"}},
        {"LF only", "A\nB\n", {"A", "B"}},
        {"lone CR followed by a letter", "A\rB\r\n", {"A", "B"}},
        {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
        {"CR LF across the 128-byte boundary", x127 + "\r\nNEXT", {x127, "NEXT"}},
        {"lone CR at byte 128", x127 + "\rNEXT", {x127, "NEXT"}},
        {"CR at byte 128 at the end of the file", x127 + "\r", {x127}},
        {"128 characters and CR LF", x128 + "\r\nB", {x128, "", "B"}},
        {"300 characters", std::string(300, 'y'), {std::string(128, 'y'), std::string(128, 'y'), std::string(44, 'y')}},
        {"Ctrl-Z before CR", "A\x1a\r\nB", {"A", "B"}},
        {"Ctrl-Z after the last line end", "A\r\n\x1a", {"A", ""}},
        {"no final line end", "ONE\r\nLAST", {"ONE", "LAST"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
        {"empty file", "", {}},
        {"control bytes stay", "A\tB\x01\r\n", {"A\tB\x01"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.Write("T.TXT", c.text);
        EXPECT_EQ(AllLines(path), c.lines) << c.name;
    }
}

TEST(ReadLine, ErrorNumbers) {
    TempDir dir;
    int handle = -1;
    // The second line has 201 bytes: 128 come with the first read, and the 73 left over come as a
    // line without error although no line end follows.
    OpenFile(dir.Write("E.TXT", "AB\r\nC" + std::string(200, 'z')), handle);
    std::string buffer(128, ' ');
    EXPECT_EQ(ReadLine(handle, buffer), "AB");
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(ReadLine(handle, buffer), "C" + std::string(127, 'z'));
    EXPECT_EQ(FileError, 83);  // the line is longer than the buffer
    EXPECT_EQ(ReadLine(handle, buffer), std::string(73, 'z'));
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(ReadLine(handle, buffer), "");
    EXPECT_EQ(FileError, 62);  // nothing left
    // The file is at its end here, where the 128-byte buffer got 62; a buffer of no length gets 83
    // instead.
    std::string empty;
    EXPECT_EQ(ReadLine(handle, empty), "");
    EXPECT_EQ(FileError, 83);
    CloseFile(handle);
    EXPECT_EQ(ReadLine(-1, buffer), "");
    EXPECT_EQ(FileError, 52);
}

TEST(AtEndOfFile, AnswersWithoutMoving) {
    TempDir dir;
    int handle = -1;
    OpenFile(dir.Write("A.TXT", "12345"), handle);
    // In a file of 5 bytes, position 5 is the end and gives -1 for true; position 4 still has one
    // byte to read and gives 0.
    SeekFile(handle, 5);
    EXPECT_EQ(AtEndOfFile(handle), -1);
    SeekFile(handle, 4);
    EXPECT_EQ(AtEndOfFile(handle), 0);
    EXPECT_EQ(FilePos(handle), 4);
    SeekFile(handle, 99);  // beyond the end: allowed, nothing to read there
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(AtEndOfFile(handle), -1);
    CloseFile(handle);
    EXPECT_EQ(AtEndOfFile(-1), -1);  // a file that failed to open
    EXPECT_EQ(FilePos(-1), -1);
}

TEST(SeekFile, PositionsBeyondFourGigabytes) {
    TempDir dir;
    // This is 5368709127, above 4294967296; cut to 32 bits it would become 1073741831. The LL
    // suffix makes the whole product 64-bit, which plain int could not hold.
    const int64_t far = 5LL * 1024 * 1024 * 1024 + 7;
    std::string path = dir.Write("BIG.TXT", "");
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "TAIL\r\nEND", 9, far), 9);  // a sparse file
    close(fd);
    int handle = -1;
    OpenFile(path, handle);
    SeekFile(handle, far);
    EXPECT_EQ(FilePos(handle), far);
    std::string buffer(128, ' ');
    EXPECT_EQ(ReadLine(handle, buffer), "TAIL");
    // Four letters and CR LF make 6 bytes.
    EXPECT_EQ(FilePos(handle), far + 6);
    EXPECT_EQ(ReadLine(handle, buffer), "END");
    CloseFile(handle);
}

TEST(OpenFile, HandlesAndFailures) {
    TempDir dir;
    std::string read_only = dir.Write("RO.TXT", "X\r\n");
    chmod(read_only.c_str(), 0444);
    int handle = -1;
    OpenFile(read_only, handle);  // opened for reading only, so this works
    EXPECT_GE(handle, 5);
    EXPECT_EQ(FileError, 0);
    std::string buffer(128, ' ');
    EXPECT_EQ(ReadLine(handle, buffer), "X");
    CloseFile(handle);
    EXPECT_EQ(FileError, 0);

    // The directory is made in capitals and one case asks for it as "sub", so the DOS opener has
    // to find names regardless of case.
    mkdir((dir.path() + "/SUB").c_str(), 0755);
    dir.Write("Long Name.txt", "L\r\n");
    struct Case {
        const char* name;
        bool dos_names;  // the opener of programs that take DOS names
        std::string file;
        int error;
    };
    // The bare name of 65 characters is refused with 64, while a path with a last part of 70
    // characters gets as far as the search for the file and gives 53.
    const Case cases[] = {
        {"missing file", false, dir.path() + "/NONE.TXT", 53},
        {"a directory", false, dir.path() + "/SUB", 75},
        {"a directory by DOS name", true, dir.path() + "/sub", 75},
        {"empty name", false, "", 64},
        {"65 characters", false, std::string(65, 'A'), 64},
        {"a long host path is not limited", false, dir.path() + "/" + std::string(70, 'N'), 53},
        {"missing directory", true, dir.path() + "/NODIR/A.TXT", 76},
        {"another drive", true, "D:\\A.TXT", 77},
        {"a short alias", true, dir.path() + "/LONGNA~1.TXT", 0},
    };
    for (const Case& c : cases) {
        // FileOpener is shared by all callers of OpenFile, so each case sets it anew.
        FileOpener = c.dos_names ? OpenDosFile : OpenHostFile;
        // A value that looks like an open handle shows that a failed open overwrites it; starting
        // from -1, the check below would pass even if OpenFile left the handle alone.
        handle = 7;
        OpenFile(c.file, handle);
        EXPECT_EQ(FileError, c.error) << c.name;
        EXPECT_EQ(handle >= 5, c.error == 0) << c.name << ": handle " << handle;
        if (handle >= 5) CloseFile(handle);
    }
    // Tests that run later in the same process open their files through this pointer too.
    FileOpener = OpenHostFile;
}

TEST(OpenFile, APipeWithoutWriterDoesNotWait) {
    TempDir dir;
    std::string pipe_path = dir.path() + "/PIPE.TXT";
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
    // the test here. Without a writer a read finds nothing, which counts as the end of the file.
    ASSERT_EQ(mkfifo(pipe_path.c_str(), 0644), 0);
    int handle = -1;
    OpenFile(pipe_path, handle);
    ASSERT_GE(handle, 5);
    EXPECT_EQ(AtEndOfFile(handle), -1);
    CloseFile(handle);
}

TEST(CloseFile, StandardHandlesStayOpen) {
    for (int handle = 0; handle <= 4; ++handle) {
        // F_GETFD gives the descriptor's flags, or -1 if it is not open, so equal values before
        // and after show that CloseFile left it alone, even where the test was started with that
        // descriptor closed.
        int before = fcntl(handle, F_GETFD);
        CloseFile(handle);
        EXPECT_EQ(FileError, 52) << handle;
        EXPECT_EQ(fcntl(handle, F_GETFD), before) << handle;
    }
    CloseFile(-1);
    EXPECT_EQ(FileError, 52);
    SeekFile(0, 10);
    EXPECT_EQ(FileError, 52);
}

TEST(ReadBlock, BlocksUpToTheSizeThenNothing) {
    TempDir dir;
    // The s suffix keeps the zero byte and what follows it; as a plain C string the text would end
    // there. It has 18 bytes, and the first block of 10 ends just after the CR LF.
    const std::string bytes = "line one\r\n\x1a\x00\xff tail"s;
    int handle = -1;
    OpenFile(dir.Write("BLOCKS.TXT", bytes), handle);
    ASSERT_GE(handle, 5);
    // Longer than the 10 bytes asked for, so leftovers of the old text would show.
    std::string block = "old contents";
    ReadBlock(handle, block, 10);
    EXPECT_EQ(block, bytes.substr(0, 10));
    EXPECT_EQ(FilePos(handle), 10);
    // Only 8 bytes are left, and they start with Ctrl-Z, which is an ordinary byte to ReadBlock.
    ReadBlock(handle, block, 100);  // what is left, bytes unchanged
    EXPECT_EQ(block, bytes.substr(10));
    ReadBlock(handle, block, 100);
    EXPECT_TRUE(block.empty()) << "nothing at the end of the file";
    // Unlike ReadLine, which records 62 when nothing is left, an empty block at the end is no
    // error.
    EXPECT_EQ(FileError, 0);
    CloseFile(handle);
    ReadBlock(handle, block, 100);
    EXPECT_TRUE(block.empty());
    EXPECT_NE(FileError, 0) << "a closed handle is a recorded failure";
}
