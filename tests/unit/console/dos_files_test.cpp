// Files by DOS name: short counts of block reads and writes, creating and
// emptying targets, what FileExists and FileSize find (never a directory).
#include "files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "file_error.h"
#include "files/text_reading.h"
#include "temp_dir.h"

TEST(ReadBytes, FillsTheBufferOrSaysWhatWasShort) {
    struct Case {
        const char* name;
        // The length of buffer is the number of bytes asked for, and after is what it must hold
        // once the read returns.
        std::string buffer, after;
        int error;
        int64_t position;
    };
    // Asking for 8 bytes of a 5-byte file replaces the first five, keeps "678", sets error 62 and
    // leaves the position at 5. An empty buffer is refused with 83 and does not move the position.
    const Case cases[] = {
        {"whole buffer", "123", "ABC", 0, 3},
        {"end of file first", "12345678", "ABCDE678", 62, 5},
        {"empty buffer", "", "", 83, 0},
    };
    TempDir dir;
    std::string path = dir.Write("R.TXT", "ABCDE");
    for (const Case& c : cases) {
        int handle = -1;
        // The file is opened anew for each case, so every read starts at position 0 and the
        // expected positions do not depend on the case before.
        OpenFile(path, handle);
        std::string buffer = c.buffer;
        ReadBytes(handle, buffer);
        EXPECT_EQ(buffer, c.after) << c.name;
        EXPECT_EQ(FileError, c.error) << c.name;
        EXPECT_EQ(FilePos(handle), c.position) << c.name;
        CloseFile(handle);
    }
    std::string buffer = "xy";
    ReadBytes(-1, buffer);
    EXPECT_EQ(FileError, 52);
}

TEST(WriteBytes, WritesAllOrRecordsTheShortfall) {
    TempDir dir;
    std::string path = dir.Write("W.TXT", "old contents");
    int error = 0;
    // Without O_TRUNC the old text survives the open, so writing three bytes changes "old" to
    // "NEW" and leaves the rest. DOS keeps handles 0 to 4 for its standard devices, hence the
    // lower bound of 5.
    const int handle = OpenHostFile(path, O_WRONLY, 0, error);
    ASSERT_GE(handle, 5);
    WriteBytes(handle, "NEW");
    EXPECT_EQ(FileError, 0);
    WriteBytes(handle, "");
    EXPECT_EQ(FileError, 83);
    CloseFile(handle);
    EXPECT_EQ(dir.Read("W.TXT"), "NEW contents");

    // On Linux each write to /dev/full fails for lack of space, which gives a full disk without
    // filling one. A host without the device skips this part.
    int full = open("/dev/full", O_WRONLY);
    if (full >= 0) {
        WriteBytes(full, std::string(10000, 'x'));
        EXPECT_EQ(FileError, 61);  // disk full
        close(full);
    }
    WriteBytes(-1, "x");
    EXPECT_EQ(FileError, 52);
}

TEST(CreateFile, CreatesOrEmpties) {
    TempDir dir;
    dir.Write("long target name.exe", "something");
    struct Case {
        const char* name;
        std::string file;
        std::string host_file;  // what must exist afterwards, empty
        int error;
    };
    // The alias case must empty the long-named file it stands for. An empty host_file marks the
    // cases that fail and have nothing to look at afterwards.
    const Case cases[] = {
        {"new file", dir.path() + "/NEW.TXT", "NEW.TXT", 0},
        {"an existing file through its alias", dir.path() + "/LONGTA~1.EXE", "long target name.exe", 0},
        {"missing directory", dir.path() + "/NODIR/A.TXT", "", 76},
        {"65 characters", std::string(65, 'A'), "", 64},
        {"empty name", "", "", 64},
    };
    for (const Case& c : cases) {
        CreateFile(c.file);
        EXPECT_EQ(FileError, c.error) << c.name;
        if (c.host_file.empty()) continue;
        struct stat info;
        // This has to be an ASSERT: if stat fails, info is not filled in and its size means
        // nothing.
        ASSERT_EQ(stat((dir.path() + "/" + c.host_file).c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_size, 0) << c.name;
    }
    CreateFile(dir.path() + "/DOC.EXE");
    struct stat info;
    ASSERT_EQ(stat((dir.path() + "/DOC.EXE").c_str(), &info), 0);
    // 0100 is the owner's execute bit. The file is created under a name ending in .EXE, and that
    // bit must be set from the start.
    EXPECT_NE(info.st_mode & 0100, 0u) << "a program file is runnable";
}

TEST(FileExistsAndSize, RegularFilesOnly) {
    TempDir dir;
    dir.Write("FIVE.TXT", "12345");
    dir.Write(".hidden", "1");
    mkdir((dir.path() + "/SUB").c_str(), 0755);
    struct Case {
        const char* name;
        std::string file;
        int exists;
        int64_t size;
    };
    // FileExists answers -1 for yes and 0 for no, whereas FileSize uses -1 for nothing found, so
    // an empty file's 0 stays distinct. FIVE.TXT is the one match of *.TXT, which makes the
    // pattern's size certain.
    const Case cases[] = {
        {"a file", dir.path() + "/FIVE.TXT", -1, 5},
        {"any case", dir.path() + "/five.txt", -1, 5},
        {"a pattern", dir.path() + "/*.TXT", -1, 5},
        {"a dot file by its alias", dir.path() + "/HIDDEN~1", -1, 1},
        {"a directory", dir.path() + "/SUB", 0, -1},
        {"a missing file", dir.path() + "/NONE.TXT", 0, -1},
        {"a missing directory", dir.path() + "/NODIR/FIVE.TXT", 0, -1},
        {"empty", "", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.file), c.exists) << c.name;
        EXPECT_EQ(FileSize(c.file), c.size) << c.name;
    }
}

TEST(FileSize, BeyondFourGigabytes) {
    TempDir dir;
    std::string path = dir.Write("BIG.DAT", "");
    // Extending with truncate normally leaves a hole, so the file takes hardly any disk space. 6
    // GiB is 6442450944 bytes; a size cut to 32 bits would come out as 2147483648.
    ASSERT_EQ(truncate(path.c_str(), 6LL << 30), 0);
    EXPECT_EQ(FileSize(path), 6LL << 30);
}
