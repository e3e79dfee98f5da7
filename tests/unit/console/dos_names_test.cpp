// The DOS view of host names: which names are 8.3 names, the short aliases
// a directory gives its other names, wildcard matching, and how a DOS name
// finds its host file (exact name first, then any case, then the alias).
#include "files/dos_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {
// A temporary directory holding these (empty) files and directories, made
// the current directory for the test.
class NamedFiles {
public:
    // Directories are made before files, so a file name may lead into one of them, as "Sub
    // Dir/inner.txt" does. Names in dirs are made one level at a time, so a parent has to stand
    // before its child.
    NamedFiles(const std::vector<std::string>& files, const std::vector<std::string>& dirs = {}) {
        for (const std::string& name : dirs) mkdir((dir_.path() + "/" + name).c_str(), 0755);
        for (const std::string& name : files) dir_.Write(name, "");
        char here[4096];
        saved_ = getcwd(here, sizeof here) ? here : "/";
        EXPECT_EQ(chdir(dir_.path().c_str()), 0);
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // directory by the time dir_ goes.
    ~NamedFiles() { EXPECT_EQ(chdir(saved_.c_str()), 0); }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string saved_;
};

// The map is keyed by host name, so comparing it with an expected map checks which alias each file
// got and not the order of the listing.
std::map<std::string, std::string> DosNames(const std::string& dir) {
    std::vector<DosEntry> entries;
    EXPECT_TRUE(ListDosDirectory(dir, entries));
    std::map<std::string, std::string> names;
    for (const DosEntry& entry : entries) names[entry.host] = entry.dos;
    return names;
}
}  // namespace

TEST(DosNames, WhichNamesAreUpperCase83) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A valid name has one to eight characters, then optionally a dot and one to three more, with
    // no small letters. The row of signs is a full 8.3 name itself: eight before the dot, three
    // after it. A trailing dot, a blank, a plus and bytes beyond ASCII all disqualify a name.
    const Case cases[] = {
        {"README.TXT", true},   {"A", true},          {"ABCDEFGH.ABC", true}, {"KIVO-DOC.EXE", true},
        {"A~1.TXT", true},      {"$!#%&'().@^_", true}, {"readme.txt", false}, {"ABCDEFGHI.TXT", false},
        {"A.ABCD", false},      {"A.B.C", false},     {".PROFILE", false},    {"A.", false},
        {"", false},            {"MY FILE", false},   {"A+B", false},         {"\xc3\x84.TXT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUpperDosName(c.name), c.valid) << c.name;
}

TEST(DosNames, ShortAliases) {
    struct Case {
        const char* host;
        int number;
        const char* alias;
    };
    // The stem, the tilde and the number share eight characters, so the stem shrinks as the number
    // grows: six for 1, five for 10, four for 123. The extension is the first three characters
    // after the last dot. Blanks and other dots are dropped, while + and = become underscores. So
    // does each byte beyond ASCII, which is why the two-byte letter gives two. A name with nothing
    // left, such as "...", gets a single underscore as its stem.
    const Case cases[] = {
        {"longname1.txt", 1, "LONGNA~1.TXT"},
        {"LongName2.txt", 2, "LONGNA~2.TXT"},
        {"verylongfilename.markdown", 1, "VERYLO~1.MAR"},
        {".profile", 1, "PROFIL~1"},
        {"archive.tar.gz", 1, "ARCHIV~1.GZ"},
        {"my file.text", 1, "MYFILE~1.TEX"},
        {"a+b=c.txt", 1, "A_B_C~1.TXT"},
        {"a.txt", 1, "A~1.TXT"},
        {"longname.txt", 10, "LONGN~10.TXT"},
        {"longname.txt", 123, "LONG~123.TXT"},
        {"...", 1, "_~1"},
        {"\xc3\xa4pfel.txt", 1, "__PFEL~1.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortAlias(c.host, c.number), c.alias) << c.host;
}

TEST(DosNames, WildcardsMatchAsOnDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // Base and extension are matched separately. "*.*" takes names without an extension, but "*"
    // takes only those. What follows a star within the same part is ignored, so A*B.TXT matches
    // AXYZ.TXT. A question mark may stand for no character at the end of a part, as READ?.* shows
    // with READ.ME, but never for two.
    const Case cases[] = {
        {"*.*", "README.TXT", true},   {"*.*", "MAKEFILE", true},      {"*.TXT", "README.TXT", true},
        {"*.txt", "README.TXT", true}, {"*.TXT", "README.DOC", false}, {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},    {"R?ADME.TXT", "README.TXT", true}, {"READ?.*", "READ.ME", true},
        {"RE*.T*", "README.TXT", true}, {"A*B.TXT", "AXYZ.TXT", true},   {"README.TXT", "README.TX", false},
        {"?.TXT", "AB.TXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosNames, ListingsGiveEveryNameAUniqueShortName) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::map<std::string, std::string> expected;
    };
    // Names that are already 8.3 in capitals keep themselves, then small-letter names take their
    // capital form if it is free, and the rest are numbered. So A.TXT pushes a.txt to A~1.TXT, and
    // a real LONGNA~1.TXT makes longname1.txt start at 2. Numbers follow the byte order of the
    // names, not the order the files were made in.
    const Case cases[] = {
        {"collisions numbered in name order",
         {"LONGNAME2.TXT", "LONGNAME1.TXT"},
         {{"LONGNAME1.TXT", "LONGNA~1.TXT"}, {"LONGNAME2.TXT", "LONGNA~2.TXT"}}},
        {"case twins", {"a.txt", "A.TXT"}, {{"A.TXT", "A.TXT"}, {"a.txt", "A~1.TXT"}}},
        {"small letters alone", {"readme.txt"}, {{"readme.txt", "README.TXT"}}},
        {"an alias that is taken by a real name",
         {"LONGNA~1.TXT", "longname1.txt"},
         {{"LONGNA~1.TXT", "LONGNA~1.TXT"}, {"longname1.txt", "LONGNA~2.TXT"}}},
        {"names longer than 12, several dots, dot files",
         {"a.very.long.name.txt", ".bashrc", "x.tar.gz"},
         {{"a.very.long.name.txt", "AVERYL~1.TXT"}, {".bashrc", "BASHRC~1"}, {"x.tar.gz", "XTAR~1.GZ"}}},
    };
    for (const Case& c : cases) {
        NamedFiles dir(c.files);
        EXPECT_EQ(DosNames(dir.path()), c.expected) << c.name;
    }
}

TEST(DosNames, TwelveCollidingNamesStayUnique) {
    std::vector<std::string> files;
    // All twelve names share the stem DOCUME. The first nine take ~1 to ~9; the tenth,
    // document-109, needs two digits and so loses a letter: DOCUM~10.
    for (int i = 0; i < 12; ++i) files.push_back("document-" + std::to_string(100 + i) + ".txt");
    NamedFiles dir(files);
    std::map<std::string, std::string> names = DosNames(dir.path());
    EXPECT_EQ(names["document-100.txt"], "DOCUME~1.TXT");
    EXPECT_EQ(names["document-109.txt"], "DOCUM~10.TXT");
    std::map<std::string, int> seen;
    for (const auto& [host, dos] : names) {
        EXPECT_TRUE(IsUpperDosName(dos)) << dos;
        // The count goes up before it is compared, so the second file with the same alias makes it
        // 2 and fails.
        EXPECT_EQ(++seen[dos], 1) << dos;
    }
}

// A directory is named afresh whenever its names change, also between two
// lookups made at once: an alias follows the names in the directory now
// (a new long name that sorts first takes ~1, and the others move on).
TEST(DosNames, AliasesFollowTheNamesInTheDirectoryNow) {
    NamedFiles dir({"longfile-b.txt", "longfile-c.txt"});
    std::string host;
    ASSERT_EQ(HostPath("LONGFI~1.TXT", host), 0);
    EXPECT_EQ(host, "longfile-b.txt");
    ASSERT_EQ(HostPath("LONGFI~1.TXT", host), 0);  // the same names, named once
    EXPECT_EQ(host, "longfile-b.txt");
    // The new file sorts before the other two, so b moves from ~1 to ~2 and c from ~2 to ~3. The
    // lookup right after it must already see this.
    std::fclose(std::fopen((dir.path() + "/longfile-a.txt").c_str(), "w"));
    ASSERT_EQ(HostPath("LONGFI~1.TXT", host), 0);
    EXPECT_EQ(host, "longfile-a.txt");
    ASSERT_EQ(HostPath("LONGFI~3.TXT", host), 0);
    EXPECT_EQ(host, "longfile-c.txt");
    ASSERT_EQ(unlink((dir.path() + "/longfile-a.txt").c_str()), 0);
    // Two changes come between lookups. With the a file gone and c renamed to capitals, L (76)
    // sorts before l (108), so the c file takes ~1 from b. Its base has ten characters, so it
    // still needs an alias.
    ASSERT_EQ(rename((dir.path() + "/longfile-c.txt").c_str(), (dir.path() + "/LONGFILE-C.TXT").c_str()), 0);
    ASSERT_EQ(HostPath("LONGFI~1.TXT", host), 0);  // capitals sort first
    EXPECT_EQ(host, "LONGFILE-C.TXT");
    ASSERT_EQ(HostPath("longfile-C.txt", host), 0);  // any case, without naming
    EXPECT_EQ(host, "LONGFILE-C.TXT");
}

TEST(HostPath, FindsTheHostName) {
    // The twins a.txt and A.TXT need a host file system that tells case apart. They show the order
    // of the search: an exact spelling wins, a.TxT settles on A.TXT, and a.txt can also be reached
    // by its alias A~1.TXT.
    NamedFiles dir({"a.txt", "A.TXT", "Long File Name.txt", "Sub Dir/inner.txt"}, {"Sub Dir"});
    struct Case {
        const char* dos_name;
        std::string host;
    };
    // Each part of a path is looked up on its own, so an alias may name the directory and another
    // case the file. "C:" without a backslash stays relative to the current directory, and doubled
    // separators count as one. Both an empty name and a bare drive mean the current directory.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"A.TXT", "A.TXT"},
        {"A~1.TXT", "a.txt"},
        {"a.TxT", "A.TXT"},
        {"LONGFI~1.TXT", "Long File Name.txt"},
        {"long file name.TXT", "Long File Name.txt"},
        {"SUBDIR~1\\INNER.TXT", "Sub Dir/inner.txt"},
        {"C:SUBDIR~1\\\\INNER.TXT", "Sub Dir/inner.txt"},
        {"sub dir/INNER.TXT", "Sub Dir/inner.txt"},
        {"NEW.TXT", "NEW.TXT"},  // not there: kept as given
        {"", "."},
        {"C:", "."},
    };
    for (const Case& c : cases) {
        std::string host;
        EXPECT_EQ(HostPath(c.dos_name, host), 0) << c.dos_name;
        EXPECT_EQ(host, c.host) << c.dos_name;
    }
    std::string host;
    EXPECT_EQ(HostPath("C:\\", host), 0);
    EXPECT_EQ(host, "/");
    // A backslash after the drive starts at the host's root. This expects the host to have /tmp
    // and no entry spelled TMP there, since an exact name would win.
    EXPECT_EQ(HostPath("c:\\TMP", host), 0);
    EXPECT_EQ(host, "/tmp");
    EXPECT_EQ(HostPath("D:\\A.TXT", host), ENODEV);
    // A last part that does not exist is no error, as NEW.TXT shows, because the name may be for a
    // file to create. A missing directory before it is one.
    EXPECT_EQ(HostPath("NODIR\\A.TXT", host), ENOTDIR);
}

TEST(FindDosFiles, RegularFilesOnlyDotFilesIncluded) {
    NamedFiles dir({"README.TXT", ".hidden", "notes.txt"}, {"DIR.TXT", "SUBDIR"});
    struct Case {
        const char* pattern;
        std::vector<std::string> dos_names;
    };
    // Results come in byte order of the host names, the dot (46) before R (82) before n (110), so
    // the vectors also check order. A pattern may match the host name as well as the alias:
    // .HIDDEN finds the file that is listed as HIDDEN~1. A pattern that names only a directory
    // finds nothing and still returns 0.
    const Case cases[] = {
        {"*.*", {"HIDDEN~1", "README.TXT", "NOTES.TXT"}},
        {"*.TXT", {"README.TXT", "NOTES.TXT"}},
        {"*", {"HIDDEN~1"}},
        {"readme.txt", {"README.TXT"}},
        {"Notes.Txt", {"NOTES.TXT"}},
        {".HIDDEN", {"HIDDEN~1"}},
        {"DIR.TXT", {}},
        {"SUBDIR", {}},
        {"C:*.TXT", {"README.TXT", "NOTES.TXT"}},
    };
    for (const Case& c : cases) {
        std::vector<DosEntry> found;
        EXPECT_EQ(FindDosFiles(c.pattern, found), 0) << c.pattern;
        std::vector<std::string> names;
        for (const DosEntry& entry : found) names.push_back(entry.dos);
        EXPECT_EQ(names, c.dos_names) << c.pattern;
    }
    std::vector<DosEntry> found;
    // Unlike a pattern without matches, these fail. The directory part is missing for a wildcard,
    // missing for a plain name, or is a regular file where a directory is needed.
    for (const char* in_no_directory : {"NODIR\\*.*", "NODIR\\NAME.TXT", "README.TXT\\NAME.TXT"})
        EXPECT_EQ(FindDosFiles(in_no_directory, found), ENOTDIR) << in_no_directory;
}
