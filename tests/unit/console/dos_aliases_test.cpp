// The DOS names a directory's entries get: the aliases of the plain rule
// for every shape of directory, and naming steps that grow as n log n with
// its size, also where many stems meet at their shorter cuts (LON~1000).
#include "files/dos_aliases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {
// A temporary directory holding these (empty) files.
class FilesIn {
public:
    explicit FilesIn(const std::vector<std::string>& files) {
        for (const std::string& name : files) dir_.Write(name, "");
    }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

std::map<std::string, std::string> Listed(const std::string& dir) {
    std::vector<DosEntry> entries;
    EXPECT_TRUE(ListDosDirectory(dir, entries));
    std::map<std::string, std::string> names;
    for (const DosEntry& entry : entries) names[entry.host] = entry.dos;
    return names;
}

// The names NameDosEntries gives these host names.
std::map<std::string, std::string> Named(const std::vector<std::string>& hosts) {
    std::vector<DosEntry> entries;
    for (const std::string& host : hosts) entries.push_back(DosEntry{host, std::string(), true});
    NameDosEntries(entries);
    std::map<std::string, std::string> names;
    for (const DosEntry& entry : entries) names[entry.host] = entry.dos;
    return names;
}

std::string Numbered(const char* before, int number, int digits, const char* after) {
    std::string text = std::to_string(number);
    if (text.size() < static_cast<size_t>(digits)) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return before + text + after;
}

// Directories of the shapes real data has (a camera's, a logger's), and
// shapes made to meet the rule where it is weakest: n names each.
struct Shape {
    const char* what;
    std::vector<std::string> (*names)(int n);
    int plain_size;  // a size that crosses the numbers this shape is about
};

std::vector<std::string> NamesOf(int n, std::string (*name)(int i)) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(name(i));
    return names;
}

const Shape shapes[] = {
    {"one stem, numbers across 10, 100, 1000 and 10000",
     [](int n) { return NamesOf(n, [](int i) { return Numbered("file", i, 6, ".txt"); }); }, 10100},
    {"two stems of half the names each, sharing five characters",
     [](int n) {
         return NamesOf(n, [](int i) { return Numbered(i % 2 ? "data02_" : "data01_", i / 2, 4, ".csv"); });
     },
     2400},
    {"26 stems sharing five characters",
     [](int n) {
         return NamesOf(n, [](int i) {
             const char stem[] = {'p', 'h', 'o', 't', 'o', static_cast<char>('a' + i % 26), '\0'};
             return Numbered(stem, i / 26, 5, ".jpg");
         });
     },
     1040},
    {"four stems sharing three characters",
     [](int n) {
         return NamesOf(n, [](int i) {
             const char stem[] = {'l', 'o', 'g', static_cast<char>('a' + i % 4), 'x', 'x', '-', '\0'};
             return Numbered(stem, i / 4, 5, ".txt");
         });
     },
     4400},
    {"twelve stems sharing three characters",
     [](int n) {
         return NamesOf(n, [](int i) {
             const char stem[] = {'c', 'a', 'm', static_cast<char>('a' + i % 12), '-', '\0'};
             return Numbered(stem, i / 12, 6, ".raw");
         });
     },
     13200},
    {"names that differ only beyond the sixth character, in mixed case",
     [](int n) {
         return NamesOf(n, [](int i) {
             const char* spellings[] = {"ReportName-", "reportname-", "REPORTNAME-"};
             const char* extensions[] = {".TXT", ".txt", ".Txt"};
             return Numbered(spellings[i % 3], i / 3, 5, extensions[(i / 3) % 3]);
         });
     },
     3300},
    {"names beyond ASCII beside the stand-ins of their characters",
     [](int n) {
         return NamesOf(n, [](int i) {
             const char* stems[] = {"\xc3\xa4rger-", "__rger-", "\xc3\xb6l-", "__l-"};
             return Numbered(stems[i % 4], i / 4, 5, ".txt");
         });
     },
     4400},
    {"8.3 names that hold the aliases long names come to",
     [](int n) {
         return NamesOf(n, [](int i) {
             if (i % 2 == 0) return Numbered("filename-", i / 2, 5, ".txt");
             const int number = 1000 + i / 2;
             return Numbered(i % 4 == 1 ? "FIL~" : "fil~", number, 4, i % 4 == 1 ? ".TXT" : ".txt");
         });
     },
     4000},
};
}  // namespace

// The naming rule stated plainly, name by name over the whole directory,
// each alias number tried in turn: the aliases a listing gives must be
// these, however it finds them.
std::map<std::string, std::string> PlainRule(std::vector<std::string> hosts) {
    std::sort(hosts.begin(), hosts.end());
    std::vector<std::string> dos(hosts.size());
    std::set<std::string> given;
    auto taken = [&](const std::string& name) { return given.count(name) != 0; };
    auto give = [&](size_t i, const std::string& name) {
        dos[i] = name;
        given.insert(name);
    };
    for (size_t i = 0; i < hosts.size(); ++i)
        if (IsUpperDosName(hosts[i])) give(i, hosts[i]);
    for (size_t i = 0; i < hosts.size(); ++i) {
        std::string upper = hosts[i];
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (dos[i].empty() && IsUpperDosName(upper) && !taken(upper)) give(i, upper);
    }
    std::map<std::string, int> firsts;  // first aliases of the names before, and how often
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (!dos[i].empty()) continue;
        int number = ++firsts[ShortAlias(hosts[i], 1)];
        while (taken(ShortAlias(hosts[i], number))) ++number;
        give(i, ShortAlias(hosts[i], number));
    }
    std::map<std::string, std::string> names;
    for (size_t i = 0; i < hosts.size(); ++i) names[hosts[i]] = dos[i];
    return names;
}

TEST(DosNames, ListingsGiveTheAliasesOfThePlainRule) {
    std::vector<std::string> files = {"LONGFI~2.TXT", "longfile.txt", "LONGFILE.TXT", "Longfile.Txt",
                                      "longfile-a.txt", "longfile-b.txt", "LONGFI~1.TXT", "x.tar.gz",
                                      ".profile", "readme", "README", "read me.txt"};
    unsigned seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char* stems[] = {"longfile", "LONGFILE", "report-", "rep", "a"};
        const char* extensions[] = {".txt", ".TXT", "", ".text", ".t"};
        files.push_back(std::string(stems[seed % 5]) + std::to_string(seed % 97) + extensions[(seed >> 8) % 5]);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    FilesIn dir(files);
    EXPECT_EQ(Listed(dir.path()), PlainRule(files));
}

// Naming the entries of a directory eight times as large takes about eight
// times the steps (n log n: under 16 times), never 64 (n squared), for long
// names that share their first six characters, for names that share
// nothing, and for 8.3 names.
TEST(DosNames, NamingGrowsAsNLogNWithTheDirectory) {
    struct Case {
        const char* what;
        std::string (*name)(int i);
    };
    const Case cases[] = {
        {"long names of one stem", [](int i) { return "longfilename-" + std::to_string(100000 + i) + ".txt"; }},
        {"names of many stems", [](int i) { return std::to_string(100000 + i) + "-report.text"; }},
        {"8.3 names", [](int i) { return "F" + std::to_string(1000000 + i) + ".TXT"; }},
    };
    for (const Case& c : cases) {
        uint64_t steps[2] = {0, 0};
        const int sizes[2] = {500, 4000};
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> files;
            for (int i = 0; i < sizes[k]; ++i) files.push_back(c.name(i));
            FilesIn dir(files);
            std::vector<DosEntry> entries;
            const uint64_t before = DosNamingSteps();
            ASSERT_TRUE(ListDosDirectory(dir.path(), entries));
            steps[k] = DosNamingSteps() - before;
            ASSERT_EQ(entries.size(), files.size());
        }
        ASSERT_GT(steps[0], 0u) << c.what;
        EXPECT_LT(static_cast<double>(steps[1]) / static_cast<double>(steps[0]), 16.0)
            << c.what << ": " << steps[0] << " then " << steps[1] << " steps";
    }
}


TEST(DosNames, EveryShapeGetsTheAliasesOfThePlainRule) {
    for (const Shape& shape : shapes) {
        const std::vector<std::string> hosts = shape.names(shape.plain_size);
        const std::map<std::string, std::string> named = Named(hosts);
        ASSERT_EQ(named.size(), hosts.size()) << shape.what;
        EXPECT_TRUE(named == PlainRule(hosts)) << shape.what;
        std::set<std::string> unique;
        for (const auto& [host, dos] : named) {
            EXPECT_TRUE(IsUpperDosName(dos)) << shape.what << ": " << host << " " << dos;
            unique.insert(dos);
        }
        EXPECT_EQ(unique.size(), named.size()) << shape.what;
    }
}

// Aliases of a directory of 16000 names of one pattern: the first stem
// runs up to FI~10000; the second has its own nine, then every shorter cut
// is full and it goes on after FI~10000.
TEST(DosNames, AStemGoesOnWhereAnotherLeftOff) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 16000; ++i) hosts.push_back(Numbered("file", i, 6, ".txt"));
    std::map<std::string, std::string> named = Named(hosts);
    struct Case {
        const char* host;
        const char* dos;
    };
    const Case cases[] = {
        {"file000000.txt", "FILE00~1.TXT"}, {"file000009.txt", "FILE0~10.TXT"},
        {"file000099.txt", "FILE~100.TXT"}, {"file000999.txt", "FIL~1000.TXT"},
        {"file009999.txt", "FI~10000.TXT"}, {"file010000.txt", "FILE01~1.TXT"},
        {"file010008.txt", "FILE01~9.TXT"}, {"file010009.txt", "FI~10001.TXT"},
        {"file010010.txt", "FI~10002.TXT"}, {"file015999.txt", "FI~15991.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(named[c.host], c.dos) << c.host;
}

// Naming eight times as many names takes about eight times the steps
// (n log n: under 16 times), never 64, in every shape: where stems meet at
// their shorter cuts, where 8.3 names hold the numbers, across 10000.
TEST(DosNames, NamingStepsGrowAsNLogNInEveryShape) {
    for (const Shape& shape : shapes) {
        uint64_t steps[2] = {0, 0};
        const int sizes[2] = {2500, 20000};
        for (int k = 0; k < 2; ++k) {
            std::vector<DosEntry> entries;
            for (const std::string& host : shape.names(sizes[k])) entries.push_back(DosEntry{host, "", true});
            const uint64_t before = DosNamingSteps();
            NameDosEntries(entries);
            steps[k] = DosNamingSteps() - before;
        }
        ASSERT_GT(steps[0], 0u) << shape.what;
        EXPECT_LT(static_cast<double>(steps[1]) / static_cast<double>(steps[0]), 16.0)
            << shape.what << ": " << steps[0] << " then " << steps[1] << " steps";
    }
}
