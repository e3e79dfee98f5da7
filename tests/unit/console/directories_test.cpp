// Drives, directories and listings: C: as the only drive, GetDir and
// ChangeDirectory round trips, free space of the place a target goes,
// counting and listing names, and the order SortStrings gives.
#include "files/directories.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_error.h"
#include "temp_dir.h"

namespace {
// Makes a directory current for one test and goes back afterwards.
class InDirectory {
public:
    // The current directory belongs to the whole process, so the old one is saved before the
    // change. Declare this object after the TempDir it enters: locals are destroyed in reverse, so
    // the process has gone back before the TempDir's own destructor runs.
    explicit InDirectory(const std::string& path) {
        char here[4096];
        saved_ = getcwd(here, sizeof here) ? here : "/";
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InDirectory() { EXPECT_EQ(chdir(saved_.c_str()), 0); }

private:
    std::string saved_;
};

// An empty result means getcwd failed. It equals none of the paths the tests expect, so the
// failure shows up in the comparison.
std::string Cwd() {
    char here[4096];
    return getcwd(here, sizeof here) ? here : "";
}
}  // namespace

TEST(Drives, OnlyDriveC) {
    EXPECT_EQ(CurrentDriveLetter(), 'C');
    struct Case {
        const char* drive;
        int error;
    };
    // The letter counts in either case, and text after it does not change the outcome: "a:\\"
    // fails with 77 just as "D" does. An empty drive has its own error, 82.
    const Case cases[] = {{"C", 0}, {"c:", 0}, {"", 82}, {"D", 77}, {"a:\\", 77}};
    for (const Case& c : cases) {
        SetDrive(c.drive);
        EXPECT_EQ(FileError, c.error) << c.drive;
    }
    EXPECT_EQ(GetDir("D"), "");
    EXPECT_EQ(FileError, 77);
    EXPECT_EQ(DiskFree("B:"), 0);
    EXPECT_EQ(FileError, 77);
}

TEST(GetDir, RootAndRoundTrip) {
    {
        // The inner block ends this object's life early, so the process is back in its old
        // directory before the second half starts.
        InDirectory root("/");
        // GetDir gives the path without a drive, just a backslash at the root. That is why the
        // round trip below puts "C:" in front itself.
        EXPECT_EQ(GetDir(""), "\\");
        EXPECT_EQ(GetDir("C"), "\\");
    }
    TempDir dir;
    // The blanks and the length keep this from being an 8.3 name. The test leaves open which
    // spelling GetDir returns for it and asks only that ChangeDirectory can find the way back from
    // that text.
    mkdir((dir.path() + "/Long Directory Name").c_str(), 0755);
    InDirectory here(dir.path() + "/Long Directory Name");
    std::string saved = "C:" + GetDir("");
    ChangeDirectory("C:\\");
    EXPECT_EQ(Cwd(), "/");
    ChangeDirectory(saved);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(Cwd(), dir.path() + "/Long Directory Name");
    // Going up first makes the next, relative name resolve in the parent. The alias is the first
    // six characters without blanks, LONGDI, plus ~1.
    ChangeDirectory("..");
    ChangeDirectory("LONGDI~1");  // by its alias
    EXPECT_EQ(Cwd(), dir.path() + "/Long Directory Name");
    // A failed change must leave the current directory where it was, besides setting error 76.
    ChangeDirectory("NOWHERE");
    EXPECT_EQ(FileError, 76);
    EXPECT_EQ(Cwd(), dir.path() + "/Long Directory Name");
}

TEST(DiskFree, TheFileSystemOfTheTarget) {
    TempDir dir;
    InDirectory here(dir.path());
    struct statvfs info;
    ASSERT_EQ(statvfs(dir.path().c_str(), &info), 0);
    // f_bavail counts blocks of f_frsize bytes that an unprivileged process may use, so the
    // product is in bytes.
    int64_t expected = static_cast<int64_t>(info.f_bavail * info.f_frsize);
    // Neither spelling of NEWDOC.EXE exists on disk. The space asked for is that of the directory
    // where the file would go, and its absence must not be an error.
    const std::string places[] = {"", "C", "c:", dir.path() + "/NEWDOC.EXE", "NEWDOC.EXE"};
    for (const std::string& place : places) {
        int64_t free_bytes = DiskFree(place);
        EXPECT_EQ(FileError, 0) << place;
        // Other programs may write meanwhile; the figure is the same file system's.
        EXPECT_NEAR(static_cast<double>(free_bytes), static_cast<double>(expected), 64.0 * 1024 * 1024)
            << place;
    }
}

TEST(FileCount, PatternsFindRegularFiles) {
    TempDir dir;
    for (const char* name : {"README.TXT", "notes.txt", "MAKEFILE", ".profile", "a.very.long.name.doc"})
        dir.Write(name, "x");
    // This name would match *.TXT, but directories are not counted: *.* stays at 5 and SUB.TXT
    // itself gives 0.
    mkdir((dir.path() + "/SUB.TXT").c_str(), 0755);
    InDirectory here(dir.path());
    struct Case {
        const char* pattern;
        int count;
    };
    // Patterns are held against the DOS names. "*" finds the two without an extension, MAKEFILE
    // and the alias of .profile, while *.DOC finds a.very.long.name.doc through its alias.
    const Case cases[] = {
        {"*.*", 5},    {"*.TXT", 2}, {"*", 2},  {"R?ADME.TXT", 1}, {"NONE.*", 0},
        {"*.DOC", 1}, {"SUB.TXT", 0}, {"C:*.TXT", 2}, {"NODIR\\*.*", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FileCount(c.pattern), c.count) << c.pattern;
    // A count of 0 also comes from a pattern that matches nothing, so only FileError 76 tells that
    // the directory is missing.
    FileCount("NODIR\\*.*");
    EXPECT_EQ(FileError, 76);
    FileCount("");
    EXPECT_EQ(FileError, 64);
}

TEST(ReadFileNames, TwelveCharactersPerElement) {
    TempDir dir;
    dir.Write("README.TXT", "");
    InDirectory here(dir.path());
    // Element 0 carries the pattern in and the names start at element 1. Each name overwrites the
    // first 12 characters in place: README.TXT has 10, so two blanks follow and "tail" stays.
    std::string names[2] = {"*.*", std::string(12, ' ') + "tail"};
    ReadFileNames(names);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(names[1], "README.TXT  tail");

    dir.Write("a long file name.text", "");
    // The second name meets an element of 5 characters, too short for 12. Error 83 is set and that
    // element is left alone, but the one filled before it keeps its name.
    std::string short_element[3] = {"*.*", std::string(12, ' '), "short"};
    ReadFileNames(short_element);
    EXPECT_EQ(short_element[1], "README.TXT  ");
    EXPECT_EQ(FileError, 83);
    EXPECT_EQ(short_element[2], "short");

    // Names come in byte order of the host names, so the capital R goes before the small a.
    // ALONGF~1.TEX fills its 12 characters exactly.
    std::string listed[3] = {"*.*", std::string(12, ' '), std::string(12, ' ')};
    ReadFileNames(listed);
    EXPECT_EQ(listed[1], "README.TXT  ");
    EXPECT_EQ(listed[2], "ALONGF~1.TEX");
}

// A file made after the count finds no room beyond the capacity given.
TEST(ReadFileNames, NoMoreNamesThanTheCapacity) {
    TempDir dir;
    dir.Write("A.TXT", "");
    InDirectory here(dir.path());
    const int counted = FileCount("*.*");
    dir.Write("B.TXT", "");
    dir.Write("C.TXT", "");
    std::string names[3] = {"*.*", std::string(12, ' '), "beyond"};
    // The capacity counts name elements without the pattern in element 0, so a capacity of 1 fills
    // names[1] and stops, although three files now match.
    ReadFileNames(names, counted);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(names[1], "A.TXT       ");
    EXPECT_EQ(names[2], "beyond");
}

TEST(SortStrings, BytesCompareUnsigned) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        int descending;
        std::vector<std::string> sorted;
    };
    // A text that is the start of another sorts first, so A precedes AB. Byte 0xE9 is 233 and
    // belongs after z (122); compared as a signed char it would be -23 and come before every
    // letter.
    const Case cases[] = {
        {"capitals first", {"b", "B", "a", "AB", "A"}, 0, {"A", "AB", "B", "a", "b"}},
        {"descending", {"b", "B", "a", "AB", "A"}, 1, {"b", "a", "B", "AB", "A"}},
        {"high bytes after letters", {"\xe9t\xe9", "z", "Z"}, 0, {"Z", "z", "\xe9t\xe9"}},
        {"equal texts", {"X", "A", "X", "A"}, 0, {"A", "A", "X", "X"}},
        {"one text", {"only"}, 0, {"only"}},
        {"already sorted", {"1", "2", "3", "4", "5", "6"}, 0, {"1", "2", "3", "4", "5", "6"}},
        {"reversed", {"6", "5", "4", "3", "2", "1"}, 0, {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = c.texts;
        SortStrings(texts.data(), static_cast<int>(texts.size()), c.descending);
        EXPECT_EQ(texts, c.sorted) << c.name;
    }
    // The pair is out of order on purpose: a sort that reached beyond its count would swap the two
    // and put "a" first.
    std::string untouched[2] = {"b", "a"};
    SortStrings(untouched, 0, 0);
    EXPECT_EQ(untouched[0], "b");
    SortStrings(untouched + 1, 1, 0);  // sorts only the texts it is given
    EXPECT_EQ(untouched[0], "b");
}
