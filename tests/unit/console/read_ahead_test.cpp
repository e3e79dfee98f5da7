// The read-ahead of the reading operations against reading straight from
// the file, one system call per question: the same lines, error numbers and
// positions after every operation, seeks inside and outside the bytes read,
// line ends split across the edge of a read, and files that grow or shrink.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "file_error.h"
#include "files/text_reading.h"
#include "temp_dir.h"

namespace {
// The reading operations as they were without read-ahead: every question
// goes to the system, and ReadLine steps back to the end of its line.
struct DirectReader {
    int fd;
    void Seek(int64_t position) const { lseek(fd, position, SEEK_SET); }
    int64_t Pos() const { return lseek(fd, 0, SEEK_CUR); }
    int AtEnd() const {
        char byte;
        if (read(fd, &byte, 1) != 1) return -1;
        lseek(fd, -1, SEEK_CUR);
        return 0;
    }
    std::string Line(size_t limit, int& error) const {
        std::string bytes(limit, ' ');
        const ssize_t got = read(fd, bytes.data(), limit);
        error = got == 0 ? 62 : 0;
        if (got <= 0) return "";
        const size_t size = static_cast<size_t>(got);
        const LineCut cut = CutLine(bytes.data(), size, limit);
        off_t back = static_cast<off_t>(cut.consumed) - got;
        if (cut.complete && cut.consumed == size && size == limit && bytes[size - 1] == '\r') {
            char next;
            if (read(fd, &next, 1) == 1 && next != '\n') back = -1;
        }
        if (back != 0) lseek(fd, back, SEEK_CUR);
        if (cut.cut) error = 83;
        return bytes.substr(0, cut.line_length);
    }
};

// Both readers on one file, compared after every operation.
struct Pair {
    int handle = -1;
    DirectReader direct{-1};
    explicit Pair(const std::string& path) {
        OpenFile(path, handle);
        direct.fd = open(path.c_str(), O_RDONLY);
    }
    ~Pair() {
        CloseFile(handle);
        close(direct.fd);
    }
    void ReadLineBoth(size_t limit, const std::string& what) {
        std::string buffer(limit, ' ');
        int error = 0;
        const std::string expected = direct.Line(limit, error);
        EXPECT_EQ(ReadLine(handle, buffer), expected) << what;
        EXPECT_EQ(FileError, error) << what;
        ExpectSamePosition(what);
    }
    void AtEndBoth(const std::string& what) {
        EXPECT_EQ(AtEndOfFile(handle), direct.AtEnd()) << what;
        ExpectSamePosition(what);
    }
    void SeekBoth(int64_t position, const std::string& what) {
        SeekFile(handle, position);
        direct.Seek(position);
        EXPECT_EQ(FileError, 0) << what;
        ExpectSamePosition(what);
    }
    void ExpectSamePosition(const std::string& what) const {
        EXPECT_EQ(FilePos(handle), direct.Pos()) << what;
    }
};

// A text full of what cuts lines: CR LF, LF, lone CR, a CR as the last
// byte of a 128-byte piece, long and empty lines, Ctrl-Z.
std::string MixedText(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\x1a\r\n", ""};
    std::string text;
    while (text.size() < size) {
        const size_t length = random() % 5 == 0 ? 127 + random() % 3 : random() % 300;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
        text += ends[random() % 6];
    }
    text.resize(size);
    return text;
}
}  // namespace

TEST(ReadAhead, AgreesWithDirectReadingOverRandomOperations) {
    TempDir dir;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::string text = MixedText(300000, seed);
        const std::string path = dir.Write("MIXED.TXT", text);
        Pair pair(path);
        std::mt19937 random(seed);
        std::vector<int64_t> marks = {0};  // positions met on the way, as page starts are
        for (int step = 0; step < 4000; ++step) {
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const int64_t here = FilePos(pair.handle);
            switch (random() % 10) {
                case 0: pair.AtEndBoth(what + " end test"); break;
                case 1: pair.SeekBoth(std::max<int64_t>(0, here - static_cast<int64_t>(random() % 3000)), what + " seek back a little"); break;
                case 2: pair.SeekBoth(marks[random() % marks.size()], what + " seek to a mark"); break;
                case 3: pair.SeekBoth(static_cast<int64_t>(random() % (text.size() + 200)), what + " seek anywhere"); break;
                case 4: pair.ReadLineBoth(1 + random() % 200, what + " short buffer"); break;
                default: pair.ReadLineBoth(128, what + " line"); break;
            }
            if (here >= 0 && step % 24 == 0) marks.push_back(here);
        }
    }
}

TEST(ReadAhead, LineEndsAcrossTheEdgeOfARead) {
    // Reading from byte 0, the first read ends at 65536: a line starting a
    // little before that edge has its line end, in every form, at every
    // place around it, also as the last byte of a 128-byte piece.
    constexpr int64_t Edge = 65536;
    const char* const ends[] = {"\r\n", "\rX", "\n", "\r\r\n", "\x1a\r\n"};
    TempDir dir;
    for (int64_t back : {60, 127, 128, 129, 256}) {
        for (int64_t shift = -3; shift <= 3; ++shift) {
            for (const char* end : ends) {
                std::string text;
                while (static_cast<int64_t>(text.size()) + 300 < Edge - back)
                    text += std::string(98, 'f') + "\r\n";
                text += std::string(static_cast<size_t>(Edge - back - 2 - static_cast<int64_t>(text.size())), 'g') + "\r\n";
                text += std::string(static_cast<size_t>(back + shift), 'e') + end;
                text += "AFTER\r\n" + std::string(300, 't');
                Pair pair(dir.Write("EDGE.TXT", text));
                const std::string what = "line from " + std::to_string(Edge - back) + ", its end at " +
                                         std::to_string(Edge + shift) + " " + end;
                // The plain lines before are read ahead alone; both readers
                // go on from there.
                std::string buffer(128, ' ');
                while (FilePos(pair.handle) < Edge - back - 300) ReadLine(pair.handle, buffer);
                pair.direct.Seek(FilePos(pair.handle));
                for (int line = 0; line < 20 && pair.direct.AtEnd() == 0; ++line) {
                    pair.AtEndBoth(what);
                    pair.ReadLineBoth(128, what + " line " + std::to_string(line));
                }
                pair.AtEndBoth(what + " at the end");
            }
        }
    }
}

TEST(ReadAhead, SeeksAmongTheBytesReadAskNothingOfTheSystem) {
    TempDir dir;
    std::string text;
    for (int n = 0; n < 100; ++n) text += "line " + std::to_string(n) + "\r\n";
    Pair pair(dir.Write("T.TXT", text));
    std::string buffer(128, ' ');
    EXPECT_EQ(ReadLine(pair.handle, buffer), "line 0");
    const int64_t second = FilePos(pair.handle);
    EXPECT_EQ(ReadLine(pair.handle, buffer), "line 1");
    // The file behind the handle is swapped for an empty one: what was read
    // ahead still answers the seek, the position and the lines.
    const int empty = open(dir.Write("EMPTY.TXT", "").c_str(), O_RDONLY);
    ASSERT_GE(empty, 0);
    ASSERT_EQ(dup2(empty, pair.handle), pair.handle);
    close(empty);
    SeekFile(pair.handle, second);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(FilePos(pair.handle), second);
    EXPECT_EQ(AtEndOfFile(pair.handle), 0);
    EXPECT_EQ(ReadLine(pair.handle, buffer), "line 1");
    EXPECT_EQ(ReadLine(pair.handle, buffer), "line 2");
}

TEST(ReadAhead, AFileThatGrowsIsReadOnAtItsEnd) {
    TempDir dir;
    const std::string path = dir.Write("GROW.TXT", "A\r\nLAST");
    Pair pair(path);
    const int writer = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    pair.ReadLineBoth(128, "first line");
    ASSERT_EQ(write(writer, " PART\r\n", 7), 7);  // the last line goes on
    pair.ReadLineBoth(128, "the last line with what was added");
    pair.AtEndBoth("at the end");
    ASSERT_EQ(write(writer, "MORE\r\n", 6), 6);
    pair.AtEndBoth("more text came");
    pair.ReadLineBoth(128, "the new line");
    pair.AtEndBoth("at the new end");
    close(writer);
}

TEST(ReadAhead, AFileThatShrinksIsReadAsItIsBeyondTheBytesRead) {
    TempDir dir;
    const std::string text = MixedText(200000, 9);
    const std::string path = dir.Write("SHRINK.TXT", text);
    Pair pair(path);
    for (int line = 0; line < 24; ++line) pair.ReadLineBoth(128, "before");
    ASSERT_EQ(truncate(path.c_str(), 100000), 0);
    // Positions past the bytes read find the file as it is now.
    pair.SeekBoth(150000, "beyond the new end");
    pair.AtEndBoth("beyond the new end");
    pair.ReadLineBoth(128, "beyond the new end");
    pair.SeekBoth(99900, "before the new end");
    for (int line = 0; line < 5; ++line) {
        pair.AtEndBoth("up to the new end");
        pair.ReadLineBoth(128, "up to the new end");
    }
    pair.AtEndBoth("at the new end");
    // Bytes read before the file shrank are the lines they were.
    pair.SeekBoth(0, "back to the start");
    std::string buffer(128, ' ');
    const LineCut first = CutLine(text.data(), 129, 128);
    EXPECT_EQ(ReadLine(pair.handle, buffer), text.substr(0, first.line_length));
}

TEST(ReadAhead, TwoFilesReadInTurnKeepTheirOwnPositions) {
    TempDir dir;
    Pair one(dir.Write("ONE.TXT", MixedText(150000, 3)));
    Pair two(dir.Write("TWO.TXT", MixedText(150000, 4)));
    for (int step = 0; step < 600; ++step) {
        Pair& pair = step % 3 == 0 ? two : one;
        pair.AtEndBoth("end test " + std::to_string(step));
        pair.ReadLineBoth(128, "line " + std::to_string(step));
    }
}

// A seek the system refuses, inside a read-ahead and after a seek beyond
// it: the error is recorded and reading goes on where it was.
TEST(ReadAhead, AFailedSeekLeavesThePosition) {
    TempDir dir;
    Pair pair(dir.Write("T.TXT", MixedText(150000, 5)));
    for (int step = 0; step < 3; ++step) {
        if (step == 2) pair.SeekBoth(120000, "beyond the bytes read");
        pair.ReadLineBoth(128, "line before " + std::to_string(step));
        SeekFile(pair.handle, -5);
        EXPECT_NE(FileError, 0) << step;
        pair.ExpectSamePosition("after the failed seek " + std::to_string(step));
        pair.AtEndBoth("end test " + std::to_string(step));
        pair.ReadLineBoth(128, "line after " + std::to_string(step));
    }
}
