// Building a document: the name and page-count fields, the stub check, the
// text copied in blocks, the space test, and failures that leave an existing
// target byte for byte with no temporary file behind.
#include <gtest/gtest.h>

#include "cell_text.h"
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "build_document.h"
#include "converter_fixture.h"
#include "converter_state.h"
#include "files/block_copy.h"
#include "files/own_file.h"
#include "files/host_paths.h"
#include "files/unnamed_document.h"
#include "files/dos_names.h"
#include "files/text_reading.h"
#include "line_count.h"

using namespace converter;  // the run state

namespace {
// Runs the real build on files in a temporary directory and judges it by what is left there and on
// the headless screen. The first tests call the text and field helpers directly. The others set
// SourceName, TargetName and the hooks in DocumentServices, call BuildDocument, and compare the
// target's bytes, the directory's entries and the last message. The hooks stand in for writing,
// extent sharing, the kernel's copy and free space. They keep their state in globals or statics,
// so counters have to be set back before a build that depends on them.
const std::string Copied = "File copied. It is shown as PC text (code page 437).";

TEST(NameFieldText, RightJustifiedNameWithoutDirectory) {
    struct Case {
        std::string target, field;
    };
    // The field is twelve characters wide and filled with blanks on the left: "X.EXE" has five
    // characters and gets seven blanks, while "12345678.EXE" fills the field and gets none.
    const Case cases[] = {
        {"X.EXE", "       X.EXE"},
        {"C:\\DOCS\\MANUAL.EXE", "  MANUAL.EXE"},
        {"KIVO-DOC.EXE", "KIVO-DOC.EXE"},
        {"A:\\B\\C\\12345678.EXE", "12345678.EXE"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameFieldText(c.target), c.field) << c.target;
}

TEST(TargetPlace, DirectoryThenDriveThenCurrent) {
    struct Case {
        std::string target, place;
    };
    // The place keeps its closing backslash or colon, so that a file name can be put straight
    // behind it. "B:" and "B:\" stay apart, since the first means the drive's current directory
    // and the second its root.
    const Case cases[] = {
        {"X.EXE", ""},
        {"B:X.EXE", "B:"},
        {"B:\\X.EXE", "B:\\"},
        {"DOCS\\X.EXE", "DOCS\\"},
        {"C:\\DOCS\\SUB\\X.EXE", "C:\\DOCS\\SUB\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(TargetPlace(c.target), c.place) << c.target;
}

TEST(StubLooksSealed, RefusesWhatIsNotTheSealedStub) {
    EXPECT_TRUE(StubLooksSealed(FakeStub()));
    // One byte short is enough to be refused, so a stub cut off at its end is noticed even when
    // its start and its fields are whole.
    std::string shorter = FakeStub();
    shorter.pop_back();
    EXPECT_FALSE(StubLooksSealed(shorter));
    std::string no_program = FakeStub();
    // Byte 1 is the "E" of the ELF mark at the start of a program; the length and the placeholders
    // are still right here, so this byte alone brings the refusal.
    no_program[1] = 'X';
    EXPECT_FALSE(StubLooksSealed(no_program));
    std::string filled = FakeStub();
    FillStubFields(filled, "X.EXE", 0);
    EXPECT_FALSE(StubLooksSealed(filled));  // a document's stub, not the converter's
}

TEST(FillStubFields, WritesEightNameCharactersAndThePageCount) {
    std::string stub = FakeStub();
    // 622 lines make 26 pages, right-justified in four characters; the call takes a number of
    // lines, not of pages.
    FillStubFields(stub, "C:\\DOCS\\X.EXE", 622);
    EXPECT_EQ(stub.substr(NameFieldOffset, NameFieldLength), "       X.EXE");
    EXPECT_EQ(stub.substr(PageCountFieldOffset, PageCountFieldLength), "  26");
    // A longer name keeps the stub's own ".EXE" at the end of the field.
    FillStubFields(stub, "LONGERNAME.EXE", 0);
    EXPECT_EQ(stub.substr(NameFieldOffset, NameFieldLength), "LONGERNA.EXE");
    // The expected stub starts from a fresh one, although the tested stub was filled twice. That
    // they are equal shows that the second filling leaves nothing of "X" or "26" behind, and that
    // no byte outside the eight of the name and the four of the page count is touched.
    std::string expected = FakeStub();
    expected.replace(NameFieldOffset, 8, "LONGERNA");
    expected.replace(PageCountFieldOffset, 4, "   1");
    EXPECT_EQ(stub, expected);
}

// The build alone, after the names are settled.
class BuildTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        written_blocks().clear();
        // About a million million bytes, so the space test lets a build through unless a test
        // lowers the number. The value lives in a static and would otherwise carry over from the
        // test before.
        free_space() = int64_t{1} << 40;
        // Set after the fixture's own SetUp, so that this answer is the one that stands. The
        // lambda captures nothing and reaches the number through the static function, which lets a
        // test change it later without installing the hook again.
        DocumentServices.FreeSpace = [](const std::string&) { return free_space(); };
    }

    static int64_t& free_space() {
        static int64_t bytes = 0;
        return bytes;
    }
    static std::vector<size_t>& written_blocks() {
        static std::vector<size_t> blocks;
        return blocks;
    }
    static bool RecordingWrite(int fd, const char* data, size_t size) {
        // Notes the size and then really writes, so a test can check both the order of the writes
        // and the finished file.
        written_blocks().push_back(size);
        return WriteAllBytes(fd, data, size);
    }
    // The message the build ended with, on the row below "Copying..." or alone.
    static std::string LastMessage() {
        // Goes from the bottom row upwards and takes the first row that has text, so a message
        // below "Copying..." wins over it. Blanks at the end are cut off before the comparison,
        // and a screen without text gives an empty string.
        for (int row = ScreenRows; row >= 1; --row) {
            std::string text;
            for (int column = 3; column <= ScreenColumns; ++column)
                text += CellByte(CellAt(row, column));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) return text;
        }
        return "";
    }

    std::string Document(const std::string& text, int64_t lines) const {
        // The name field comes from the current TargetName, so that has to be set before the call.
        // The text kind stays as the stub has it, which fits PC text; for a UTF-8 text the caller
        // has to put in the "U".
        std::string stub = FakeStub();
        FillStubFields(stub, TargetName, lines);
        return stub + text;
    }
};

TEST_F(BuildTest, DocumentIsTheStubWithItsFieldsThenTheText) {
    const std::string text = NumberedLines(622);
    dir_.Write("A.TXT", text);
    BuildDocument();
    EXPECT_EQ(LastMessage(), Copied);
    const std::string document = dir_.Read("A.EXE");
    ASSERT_EQ(document.size(), static_cast<size_t>(StubSize) + text.size());
    EXPECT_EQ(document.substr(NameFieldOffset, NameFieldLength), "       A.EXE");
    EXPECT_EQ(document.substr(PageCountFieldOffset, PageCountFieldLength), "  26");
    EXPECT_EQ(document, Document(text, 622));
    // The directory also holds the fixture's bin with the converter program in it, which Entries
    // leaves out; a temporary file left behind would show up here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"}));
}

TEST_F(BuildTest, NamesAreFoundWhateverTheirCaseOnTheHost) {
    dir_.Write("notes.txt", "one\ntwo\n");
    dir_.Write("NOTES.EXE", "old");
    SourceName = "NOTES.TXT";
    TargetName = "NOTES.EXE";
    BuildDocument();
    EXPECT_EQ(LastMessage(), Copied);
    EXPECT_EQ(dir_.Read("NOTES.EXE"), Document("one\ntwo\n", 2));
    dir_.Write("mixed.exe", "old");
    // The host has this file in small letters. The build replaces that file under the name it has,
    // so no second MIXED.EXE appears, while the name field inside the document follows TargetName.
    TargetName = "MIXED.EXE";
    BuildDocument();
    EXPECT_EQ(dir_.Read("mixed.exe"), Document("one\ntwo\n", 2));
    ASSERT_EQ(mkdir((dir_.path() + "/docs").c_str(), 0755), 0);
    // The directory is found as "docs" on the host, but IN.EXE is new and is made as it was typed.
    // The field holds the name without its directory, with six blanks before the six characters.
    TargetName = "DOCS\\IN.EXE";
    BuildDocument();
    EXPECT_EQ(dir_.Read("docs/IN.EXE").substr(NameFieldOffset, NameFieldLength), "      IN.EXE");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NOTES.EXE", "docs", "mixed.exe", "notes.txt"}));
}

TEST_F(BuildTest, TextIsCopiedInBlocksThenThePageCountIsFilledIn) {
    DocumentServices.WriteTarget = RecordingWrite;
    DocumentServices.ShareText = nullptr;  // copied through the program, whatever the system
    DocumentServices.CopyInKernel = nullptr;
    struct Case {
        size_t size;
        std::vector<size_t> text_blocks;
    };
    // Blocks end where the document's offsets are whole blocks, so that
    // the writes after the first one fill whole pages whatever the stub's
    // length.
    constexpr size_t block = CopyBlock;
    // The text starts right behind the stub, so its first block is what is missing to the next
    // block boundary. With a stub ending 100 bytes into a block it would be block - 100 bytes;
    // with one ending on a boundary, a whole block.
    constexpr size_t first = block - static_cast<size_t>(StubSize) % block;
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {first, {first}},
        {first + 1, {first, 1}},
        {first + block + 5000, {first, block, 5000}},
    };
    for (const Case& c : cases) {
        std::string text(c.size, '\0');
        // The pattern repeats after 251 bytes, a prime, so a block put in the wrong place or
        // written twice shows in the comparison unless it is off by a multiple of 251.
        for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
        dir_.Write("A.TXT", text);
        written_blocks().clear();
        BuildDocument();
        // The stub goes out whole before any text. The page count is known when the last line has
        // been seen, so one more write goes back into the stub at the end, covering the count and
        // the text kind together.
        std::vector<size_t> expected = {static_cast<size_t>(StubSize)};
        expected.insert(expected.end(), c.text_blocks.begin(), c.text_blocks.end());
        expected.push_back(PageCountFieldLength + TextKindFieldLength);  // counted while copying
        EXPECT_EQ(written_blocks(), expected) << c.size << " bytes";
        EXPECT_EQ(dir_.Read("A.EXE").substr(static_cast<size_t>(StubSize)), text) << c.size << " bytes";
    }
}

// A file system that shares extents, played by writing the source's bytes
// where the shared range goes, without the build's writes.
bool ShareByWriting(int source, int target, int64_t target_offset, int64_t size) {
    // Reads and writes at given offsets, so neither file's position moves, as with a real sharing
    // call. It counts as shared when every byte arrived; a short read or write reports failure.
    std::string bytes(static_cast<size_t>(size), '\0');
    return pread(source, bytes.data(), bytes.size(), 0) == size &&
           pwrite(target, bytes.data(), bytes.size(), target_offset) == size;
}

TEST_F(BuildTest, SharedTextIsNotWrittenAndItsLinesAreCountedFromTheSource) {
    DocumentServices.WriteTarget = RecordingWrite;
    DocumentServices.CopyInKernel = nullptr;  // what sharing leaves is copied through the program
    constexpr size_t first = CopyBlock - static_cast<size_t>(StubSize) % CopyBlock;
    struct Case {
        const char* what;
        bool (*share)(int, int, int64_t, int64_t);
        std::vector<size_t> text_blocks;
    };
    constexpr size_t block = CopyBlock;
    // With shared extents the stub and the two fields are the only writes. When sharing is
    // refused, the same text goes through the program in two blocks, the second of 100 bytes.
    const Case cases[] = {
        {"extents shared", ShareByWriting, {}},
        {"sharing refused: copied",
         [](int, int, int64_t, int64_t) { return false; }, {first, 100}},
    };
    std::string text = NumberedLines(static_cast<int>(block / 20));
    // Cuts or fills the text to exactly 100 bytes more than the first block, so that the copying
    // case has a known second block.
    text.resize(first + 100, 'x');
    dir_.Write("A.TXT", text);
    const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;  // the last has no end
    for (const Case& c : cases) {
        DocumentServices.ShareText = c.share;
        written_blocks().clear();
        BuildDocument();
        std::vector<size_t> expected = {static_cast<size_t>(StubSize)};
        expected.insert(expected.end(), c.text_blocks.begin(), c.text_blocks.end());
        expected.push_back(PageCountFieldLength + TextKindFieldLength);
        EXPECT_EQ(written_blocks(), expected) << c.what;
        EXPECT_EQ(LastMessage(), Copied) << c.what;
        EXPECT_EQ(dir_.Read("A.EXE"), Document(text, lines)) << c.what;
    }
}

// Kernels that copy the way a test needs, with the bytes really copied.
int kernel_calls = 0;
int64_t CopyByPieces(int source, int64_t from, int target, int64_t to, int64_t size, int64_t most) {
    // Copies at most "most" bytes and returns how many, so a caller wanting more has to ask again
    // from the new place. For 10000 bytes in pieces of 7001, the first call gives 7001 and the
    // next the remaining 2999.
    std::string bytes(static_cast<size_t>(std::min(size, most)), '\0');
    const ssize_t got = pread(source, bytes.data(), bytes.size(), from);
    // Zero means that the source has ended and -1 that reading failed, with errno from pread; both
    // go to the caller as they are, and nothing is written.
    if (got <= 0) return got;
    return pwrite(target, bytes.data(), static_cast<size_t>(got), to);
}
int64_t KernelInSmallPieces(int source, int64_t from, int target, int64_t to, int64_t size) {
    ++kernel_calls;
    return CopyByPieces(source, from, target, to, size, 7001);
}
int64_t KernelOfOtherFileSystems(int, int64_t, int, int64_t, int64_t) {
    ++kernel_calls;
    // The answer of a kernel that does not copy between two file systems. Nothing has been copied,
    // so the program has to start at the text's first byte.
    errno = EXDEV;
    return -1;
}
int64_t KernelThatGivesUpAfterOnePiece(int source, int64_t from, int target, int64_t to, int64_t size) {
    // The first call copies 3000 bytes and later ones refuse, so the program has to go on at 3000:
    // starting again or skipping would spoil the text. The count must be 0 when the build starts.
    if (++kernel_calls > 1) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return CopyByPieces(source, from, target, to, size, 3000);
}

// The blocks the program writes from position on to the text's end: each
// ends where the document's offset is a whole block.
std::vector<size_t> ProgramBlocks(size_t position, size_t size) {
    std::vector<size_t> blocks;
    while (position < size) {
        // The stub's length belongs in the sum, since the boundaries are those of the document and
        // not of the text. The last block ends with the text instead, and a position already at
        // the end gives no blocks.
        const size_t length = std::min(CopyBlock - (StubSize + position) % CopyBlock, size - position);
        blocks.push_back(length);
        position += length;
    }
    return blocks;
}

// Where the kernel copies the text, no block of it passes through the
// program's writes and its lines and kind are taken beside the copy; where
// the kernel refuses, at once or part of the way, the program copies the
// rest.
TEST_F(BuildTest, TextCopiedByTheKernelIsCountedBesideTheCopy) {
    DocumentServices.WriteTarget = RecordingWrite;
    DocumentServices.ShareText = nullptr;
    struct Case {
        const char* what;
        int64_t (*kernel)(int, int64_t, int, int64_t, int64_t);
        std::vector<size_t> text_blocks;
    };
    // Lines ended by CR LF across the pieces' ends, and by lone CRs and LFs.
    std::string text = NumberedLines(300000);
    // Steps of 9973 bytes fall on changing places in the lines. Where one hits a CR or an LF, the
    // other half of the pair is left alone and has to be counted as an ending by itself.
    for (size_t i = 5000; i < text.size(); i += 9973) text[i] = 'x';
    text += "a\rb\n\rlast Caf\xc3\xa9";  // a UTF-8 text, as only its end shows
    const Case cases[] = {
        {"this system's kernel", CopyFileBytes, {}},
        {"a kernel copying in small pieces", KernelInSmallPieces, {}},
        {"a kernel that copies between other file systems only", KernelOfOtherFileSystems,
         ProgramBlocks(0, text.size())},
        {"a kernel that gives up after a piece", KernelThatGivesUpAfterOnePiece,
         ProgramBlocks(3000, text.size())},
    };
    dir_.Write("A.TXT", text);
    LineTally expected_lines;
    // Counts the whole text in one call, as the measure for a build that counts beside the copy: a
    // CR LF split between two pieces must still be one line end.
    expected_lines.Add(text.data(), text.size());
    for (const Case& c : cases) {
        DocumentServices.CopyInKernel = c.kernel;
        written_blocks().clear();
        // Without this the calls made by the small-piece kernel would still be counted, and the
        // last case would refuse at its first call: the program's blocks would then begin at 0 and
        // not at 3000.
        kernel_calls = 0;
        BuildDocument();
        std::vector<size_t> expected = {static_cast<size_t>(StubSize)};
        expected.insert(expected.end(), c.text_blocks.begin(), c.text_blocks.end());
        expected.push_back(PageCountFieldLength + TextKindFieldLength);
        EXPECT_EQ(written_blocks(), expected) << c.what;
        EXPECT_EQ(LastMessage(), "File copied. It is shown as UTF-8 text.") << c.what;
        std::string document = Document(text, expected_lines.Lines());
        document[TextKindFieldOffset] = 'U';
        // Compared inside EXPECT_TRUE, so that a difference does not print both documents, which
        // are megabytes long.
        EXPECT_TRUE(dir_.Read("A.EXE") == document) << c.what;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"})) << c.what;
    }
}

// A source on another file system than the document (a memory file
// system where there is one): the kernel of this system may refuse to copy
// between them, and the document is the same either way.
TEST_F(BuildTest, SourceOnAnotherFileSystemIsCopiedAllTheSame) {
    TempDir memory("/dev/shm");
    if (memory.path().empty()) GTEST_SKIP() << "no memory file system at /dev/shm";
    const std::string text = NumberedLines(100000);
    memory.Write("source.txt", text);
    // A.TXT in the working directory is a link to the file in memory, so the build opens a source
    // on one file system and writes its target on the other.
    ASSERT_EQ(symlink((memory.path() + "/source.txt").c_str(), (dir_.path() + "/A.TXT").c_str()), 0);
    BuildDocument();
    EXPECT_EQ(LastMessage(), Copied);
    EXPECT_TRUE(dir_.Read("A.EXE") == Document(text, 100000));
}

TEST_F(BuildTest, EmptyTextMakesAStubOnlyDocumentOfOnePage) {
    dir_.Write("A.TXT", "");
    BuildDocument();
    const std::string document = dir_.Read("A.EXE");
    EXPECT_EQ(document.size(), static_cast<size_t>(StubSize));
    EXPECT_EQ(document.substr(PageCountFieldOffset, PageCountFieldLength), "   1");
}

TEST_F(BuildTest, OverwritingALongerFileLeavesExactlyTheDocument) {
    dir_.Write("A.TXT", "short\r\n");
    // The old target is far longer than the new document; writing over it in place without cutting
    // it would leave its "O" bytes behind the text.
    dir_.Write("A.EXE", std::string(100000, 'O'));
    BuildDocument();
    EXPECT_EQ(dir_.Read("A.EXE"), Document("short\r\n", 1));
}

TEST_F(BuildTest, DocumentIsAnExecutableFile) {
    dir_.Write("A.TXT", "text\r\n");
    // The mask is fixed for the build and then put back, so the result does not depend on who runs
    // the test: 0777 without 022 gives 0755.
    const mode_t mask = umask(022);
    BuildDocument();
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat((dir_.path() + "/A.EXE").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(BuildTest, SpaceTestPassesAtEqualAndFailsOneByteShort) {
    const std::string text(5000, 'x');
    dir_.Write("A.TXT", text);
    dir_.Write("A.EXE", "old target");
    struct Case {
        int64_t free;
        std::string message;
        bool written;
    };
    // The bytes needed are the text's size plus SpaceMargin. The ten bytes of the old target are
    // not counted as space to be won, since it stays in place until the new document is finished.
    const Case cases[] = {
        {5000 + SpaceMargin - 1, "Not enough space on the requested drive to create new file.", false},
        {5000 + SpaceMargin, Copied, true},
    };
    for (const Case& c : cases) {
        dir_.Write("A.EXE", "old target");
        free_space() = c.free;
        BuildDocument();
        EXPECT_EQ(LastMessage(), c.message) << c.free;
        EXPECT_EQ(dir_.Read("A.EXE") == "old target", !c.written) << c.free;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"})) << c.free;
    }
}

// A disk of a given size: what the space test is told is free is all that
// the file can grow by. Whenever the space test lets a build start, the
// document fits.
int64_t disk_left = 0;
bool WriteWithinDisk(int fd, const char* data, size_t size) {
    struct stat info {};
    fstat(fd, &info);
    // Only bytes beyond the file's present end use up the disk. Writing 30 bytes at offset 90 of a
    // 100-byte file ends at 120 and costs 20; filling in the fields inside the stub costs nothing.
    const int64_t end = lseek(fd, 0, SEEK_CUR) + static_cast<int64_t>(size);
    const int64_t growth = end > info.st_size ? end - info.st_size : 0;
    if (growth > disk_left) return false;
    disk_left -= growth;
    return WriteAllBytes(fd, data, size);
}

TEST_F(BuildTest, WhatPassesTheSpaceTestFitsOnTheDisk) {
    DocumentServices.WriteTarget = WriteWithinDisk;
    const int64_t size = 5000;
    dir_.Write("A.TXT", std::string(static_cast<size_t>(size), 'x'));
    struct Case {
        int64_t free;
        std::string message;
    };
    const Case cases[] = {
        {size + StubSize - 1, "Not enough space on the requested drive to create new file."},
        {size + StubSize, Copied},
        {size + 15000, "Not enough space on the requested drive to create new file."},
    };
    for (const Case& c : cases) {
        // Both are set anew for each case, because the writes take their bytes off disk_left while
        // the space test reads the other number.
        free_space() = disk_left = c.free;
        BuildDocument();
        EXPECT_EQ(LastMessage(), c.message) << c.free;
    }
}

// The screen shows "Copying..." before the first byte goes out, so that a
// long copy is never a blank or frozen screen.
bool copying_shown_before_writing = false;
bool NoteScreenAtFirstWrite(int fd, const char* data, size_t size) {
    if (!copying_shown_before_writing && !PresentedFrames().empty()) {
        const Frame& shown = PresentedFrames().back();
        for (int row = 1; row <= ScreenRows; ++row)
            if (shown.Text(row, 3) == "Copying...") copying_shown_before_writing = true;
    }
    return WriteAllBytes(fd, data, size);
}

TEST_F(BuildTest, CopyingIsOnTheScreenBeforeTheFirstByteIsWritten) {
    DocumentServices.WriteTarget = NoteScreenAtFirstWrite;
    dir_.Write("A.TXT", NumberedLines(50));
    BuildDocument();
    EXPECT_TRUE(copying_shown_before_writing);
    EXPECT_EQ(LastMessage(), Copied);
}

TEST_F(BuildTest, SpaceIsAskedWhereTheTargetGoes) {
    // Static, so that the lambda can store into it without capturing anything. The answer of no
    // free space ends the build at the space test, so neither the drive nor the directory has to
    // exist.
    static std::string asked;
    DocumentServices.FreeSpace = [](const std::string& place) {
        asked = place;
        return int64_t{0};
    };
    dir_.Write("A.TXT", "x");
    TargetName = "B:X.EXE";
    BuildDocument();
    EXPECT_EQ(asked, "B:");
    TargetName = "C:\\DOCS\\X.EXE";
    BuildDocument();
    EXPECT_EQ(asked, "C:\\DOCS\\");
}

// A disk that fills up after the stub and one block of text.
int text_blocks_written = 0;
bool FullAfterFirstBlock(int fd, const char* data, size_t size) {
    // The stub is known by its size, and && keeps it from being counted. Of the other writes the
    // first goes through and the second fails, whether that is more text or the fields at the end.
    if (size != static_cast<size_t>(StubSize) && ++text_blocks_written > 1) return false;
    return WriteAllBytes(fd, data, size);
}

// A disk that fills up under the kernel's copy after a first piece.
int64_t KernelFullAfterAPiece(int source, int64_t from, int target, int64_t to, int64_t size) {
    if (++kernel_calls > 1) {
        // A full disk is not a refusal to copy. After EXDEV or EOPNOTSUPP the program takes over
        // the rest, but after ENOSPC the build has to fail; the cases below expect just that.
        errno = ENOSPC;
        return -1;
    }
    return CopyByPieces(source, from, target, to, size, 10000);
}

TEST_F(BuildTest, FailuresAreReportedAndLeaveTheOldTargetAsItWas) {
    const std::string old_target = "old target \x01\x02\xff bytes";
    const std::string text(25000, 'y');
    struct Case {
        const char* what;
        void (*arrange)(ConverterTest& test);
        std::string message;
    };
    const Case cases[] = {
        {"disk full",
         [](ConverterTest&) {
             text_blocks_written = 0;
             DocumentServices.WriteTarget = FullAfterFirstBlock;
             DocumentServices.CopyInKernel = nullptr;
         },
         "Cannot write the target file in full."},
        {"disk full under the kernel's copy, its lines being counted",
         [](ConverterTest&) {
             kernel_calls = 0;
             DocumentServices.CopyInKernel = KernelFullAfterAPiece;
         },
         "Cannot write the target file in full."},
        {"stub cut off the converter",
         [](ConverterTest&) {
             // Leaves 100 bytes of the stub in the converter's own file. The file is opened again
             // afterwards, so that the build works with the new contents.
             const std::string cut = "converter program " + FakeStub().substr(0, 100);
             std::string path = OwnFileOverride;
             FILE* f = std::fopen(path.c_str(), "wb");
             std::fwrite(cut.data(), 1, cut.size(), f);
             std::fclose(f);
             OpenOwnFile(path);
         },
         "Cannot read the reader stub in the converter's own file."},
        {"stub placeholders gone (converter stripped)",
         [](ConverterTest&) {
             std::string stub = FakeStub();
             // Overwrites the twelve bytes of the name field and keeps the length, so it is the
             // missing placeholder, not the size, that gets the stub refused.
             stub.replace(NameFieldOffset, 12, "xxxxxxxxxxxx");
             FILE* f = std::fopen(OwnFileOverride.c_str(), "wb");
             std::fwrite(stub.data(), 1, stub.size(), f);
             std::fclose(f);
             OpenOwnFile(OwnFileOverride);
         },
         "Cannot read the reader stub in the converter's own file."},
        {"source vanished", [](ConverterTest&) { SourceName = "GONE.TXT"; },
         "Cannot read the source file."},
        {"source cut short after its size was taken",
         [](ConverterTest&) {
             // The build asks for free space after it has taken the source's size and before it
             // copies, which makes this hook the moment to shorten the file. 25000 bytes were
             // promised and 10000 are left, so the copy meets the end too early.
             DocumentServices.FreeSpace = [](const std::string&) {
                 EXPECT_EQ(truncate("A.TXT", 10000), 0);
                 return int64_t{1} << 40;
             };
         },
         "Cannot read the source file."},
        {"source cut short after its size was taken, copied through the program",
         [](ConverterTest&) {
             DocumentServices.CopyInKernel = nullptr;
             DocumentServices.FreeSpace = [](const std::string&) {
                 EXPECT_EQ(truncate("A.TXT", 10000), 0);
                 return int64_t{1} << 40;
             };
         },
         "Cannot read the source file."},
        {"target directory missing", [](ConverterTest&) { TargetName = "NODIR\\A.EXE"; },
         "Cannot write the target file in full."},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        // Earlier cases have changed the hooks, the names and the converter's own file, so all are
        // set up again. The large free space comes after the reset, and the case's own arrangement
        // last, or it would be undone.
        ResetBuildServices();
        DocumentServices.FreeSpace = [](const std::string&) { return int64_t{1} << 40; };
        dir_.Write("bin/kivo", "converter program " + FakeStub());
        ASSERT_TRUE(OpenOwnFile(OwnFileOverride));
        SourceName = "A.TXT";
        TargetName = "A.EXE";
        dir_.Write("A.TXT", text);
        dir_.Write("A.EXE", old_target);
        c.arrange(*this);
        BuildDocument();
        EXPECT_EQ(LastMessage(), c.message) << c.what;
        EXPECT_EQ(dir_.Read("A.EXE"), old_target) << c.what;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"})) << c.what;
        // An empty path means that the build no longer holds a temporary file once it has given
        // up.
        EXPECT_EQ(TemporaryPath(), "") << c.what;
    }
}

TEST_F(BuildTest, NoNewTargetIsLeftAfterAFailure) {
    dir_.Write("A.TXT", std::string(30000, 'z'));
    for (const bool kernel : {false, true}) {
        // Both counters begin at 0 in each round, so that the failure comes after some text has
        // been written and there is a partly written file to remove.
        text_blocks_written = 0;
        kernel_calls = 0;
        DocumentServices.WriteTarget = FullAfterFirstBlock;
        DocumentServices.CopyInKernel = kernel ? KernelFullAfterAPiece : nullptr;
        BuildDocument();
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.TXT"})) << (kernel ? "kernel" : "program");
    }
}

// Ends the process the way a terminating signal does, half-way through:
// during a write of the text, or during the kernel's copy while the lines
// are being counted beside it.
bool TerminatedWhileWriting(int fd, const char* data, size_t size) {
    if (size != static_cast<size_t>(StubSize)) raise(SIGTERM);
    return WriteAllBytes(fd, data, size);
}
int64_t TerminatedWhileCopying(int source, int64_t from, int target, int64_t to, int64_t size) {
    // Sent to the whole process and not raised in this thread, so it may arrive in either thread
    // while the lines are counted. The first call has already copied 10000 of the 30000 bytes.
    if (++kernel_calls > 1) kill(getpid(), SIGTERM);
    return CopyByPieces(source, from, target, to, size, 10000);
}

TEST_F(BuildTest, ASignalWhileWritingRemovesTheTemporaryFile) {
    dir_.Write("A.TXT", std::string(30000, 'z'));
    dir_.Write("A.EXE", "old target");
    for (const bool kernel : {false, true}) {
        // The build runs in a child process, so hooks and counters set there do not reach this
        // one, but the files are shared and can be checked afterwards. The child must die of the
        // signal itself: cleaning up and then exiting normally would fail the test.
        EXPECT_EXIT(
            {
                kernel_calls = 0;
                DocumentServices.WriteTarget = TerminatedWhileWriting;
                DocumentServices.CopyInKernel = kernel ? TerminatedWhileCopying : nullptr;
                BuildDocument();
            },
            ::testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(dir_.Read("A.EXE"), "old target");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.EXE", "A.TXT"}));
    }
}

}  // namespace

// The text kind is decided over the whole text, also past the first block
// the copy reads, unless the command line forced it; the field says which,
// and so does the message line.
TEST_F(BuildTest, TextKindIsRecordedAndSaid) {
    const std::string late_accent = std::string(3 << 20, 'x') + "\xc3\xa9\n";
    // Begins with a proper UTF-8 accent, and 3 MiB later has a lone 0x82, which cannot stand by
    // itself in UTF-8. A decision taken at the start would say "U", so the late byte has to turn
    // it to "P".
    const std::string late_pc_byte = "\xc3\xa9 " + std::string(3 << 20, 'x') + "\x82\n";
    struct Case {
        const char* what;
        std::string text;
        // 0 leaves the decision to the text; "P" or "U" overrules it even where the bytes say
        // otherwise, as with 0x82 shown as UTF-8.
        char forced;
        char field;
    } cases[] = {
        {"ASCII", "plain\r\n", 0, 'P'},
        {"accents", "Caf\xc3\xa9 cr\xc3\xa8me\n", 0, 'U'},
        {"a tab", "\tTabbed line\n", 0, 'U'},
        {"code page 437", "Caf\x82\n", 0, 'P'},
        {"an accent after three blocks", late_accent, 0, 'U'},
        {"a PC byte after three blocks", late_pc_byte, 0, 'P'},
        {"--pc on UTF-8", "Caf\xc3\xa9\n", 'P', 'P'},
        {"--utf8 on code page 437", "Caf\x82\n", 'U', 'U'},
        {"--utf8 on ASCII", "plain\n", 'U', 'U'},
    };
    for (const Case& c : cases) {
        dir_.Write("A.TXT", c.text);
        ForcedTextKind = c.forced;
        BuildDocument();
        const std::string document = dir_.Read("A.EXE");
        EXPECT_EQ(document[TextKindFieldOffset], c.field) << c.what;
        // The kind is recorded in the field alone: the text's own bytes are copied unchanged, also
        // when a kind is forced on them.
        EXPECT_EQ(document.substr(static_cast<size_t>(StubSize)), c.text) << c.what;
        EXPECT_EQ(LastMessage(), c.field == 'U' ? "File copied. It is shown as UTF-8 text." : Copied) << c.what;
    }
    // ForcedTextKind is global and would force the kind in the tests that run after this one.
    ForcedTextKind = 0;
}
