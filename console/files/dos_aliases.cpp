// The DOS names of a directory's entries. The short aliases of one stem are
// numbered from 1; numbers of one digit count keep as many characters of
// the stem as leave room for the digits (LONGNA~1, LONGN~10, LONG~100,
// LON~1000), so at 10, 100, 1000, ... a stem meets the shorter cuts of
// other stems. The numbers given out are kept run by run (one cut of a stem,
// one extension, one digit count), and the lowest free number of a run is
// found by following and shortening chains of taken numbers: every entry
// costs log n steps at most, however many other stems share its cut.
#include "files/dos_aliases.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "text.h"
#include "work_check.h"

namespace {
// Every step of naming a directory's entries is counted: a comparison of
// two names while sorting, a name or a number hashed or compared in the
// sets and tables of names given out. The count grows as n log n with the
// directory's size, which tests check by its growth.
uint64_t naming_steps = 0;

struct CountedHash {
    template <typename T>
    size_t operator()(const T& value) const {
        ++naming_steps;
        return std::hash<T>()(value);
    }
};
struct CountedEqual {
    template <typename T>
    bool operator()(const T& a, const T& b) const {
        ++naming_steps;
        return a == b;
    }
};
using NameSet = std::unordered_set<std::string, CountedHash, CountedEqual>;
using NameNumbers = std::unordered_map<std::string, int64_t, CountedHash, CountedEqual>;
using NumberLinks = std::unordered_map<uint64_t, int64_t, CountedHash, CountedEqual>;

// The aliases given out or found taken, by run: a run is named by its first
// alias (LON~1000.TXT for LON~1000.TXT to LON~9999.TXT). A taken number
// links to a later number with none free between them.
struct AliasRuns {
    NameNumbers runs;   // first alias of a run -> the run's number
    NumberLinks links;  // (run, taken number) -> a later number
};

uint64_t LinkKey(int64_t run, int64_t number) {
    return static_cast<uint64_t>(run) << 40 | static_cast<uint64_t>(number);
}

// The number after the last one with as many digits as `number`, and how
// many digits that is.
int64_t RunEnd(int64_t number, int& digits) {
    int64_t end = 10;
    for (digits = 1; end <= number; ++digits) end *= 10;
    return end;
}

int64_t RunOf(AliasRuns& aliases, const std::string& first_alias) {
    const int64_t next = static_cast<int64_t>(aliases.runs.size());
    return aliases.runs.emplace(first_alias, next).first->second;
}

// The lowest number from `number` on that the run has not given out or
// found taken (the run's end when all are); the numbers on the way are
// linked straight to it, so no chain is followed twice.
int64_t LowestUnknown(AliasRuns& aliases, int64_t run, int64_t number) {
    int64_t unknown = number;
    for (auto link = aliases.links.find(LinkKey(run, unknown)); link != aliases.links.end();
         link = aliases.links.find(LinkKey(run, unknown)))
        unknown = link->second;
    while (number != unknown) {
        int64_t& link = aliases.links.find(LinkKey(run, number))->second;
        number = std::exchange(link, unknown);
    }
    return unknown;
}

bool ByHostName(const DosEntry& a, const DosEntry& b) {
    ++naming_steps;
    return a.host < b.host;
}

// The entries in the order of their host names, bytes compared unsigned:
// pieces sorted, then merged in pairs, asking between the steps whether the
// work goes on (false when it was stopped, the order then half made).
bool SortEntries(std::vector<DosEntry>& entries) {
    constexpr size_t Piece = 4096;
    const auto begin = entries.begin();
    const size_t count = entries.size();
    for (size_t at = 0; at < count; at += Piece) {
        std::sort(begin + static_cast<long>(at), begin + static_cast<long>(std::min(at + Piece, count)), ByHostName);
        if (!WorkGoesOn()) return false;
    }
    for (size_t width = Piece; width < count; width *= 2) {
        for (size_t at = 0; at + width < count; at += 2 * width) {
            std::inplace_merge(begin + static_cast<long>(at), begin + static_cast<long>(at + width),
                               begin + static_cast<long>(std::min(at + 2 * width, count)), ByHostName);
            if (!WorkGoesOn()) return false;
        }
    }
    return true;
}

// A stem as its first alias names it: how many entries have it so far, and
// the runs of its numbers of one to seven digits (-1: not looked up yet).
// Those runs follow from the first alias, which holds the six characters
// they keep at most; with eight digits and more an alias keeps the whole
// stem, so those runs are looked up by the entry's own name.
struct Stem {
    int64_t count = 0;
    int64_t runs[7] = {-1, -1, -1, -1, -1, -1, -1};
};
using Stems = std::unordered_map<std::string, Stem, CountedHash, CountedEqual>;

// Each entry without a DOS name gets the lowest free alias number from the
// count of earlier entries whose first alias is its own, plus one; a number
// a name of the directory holds is passed over.
// False when the work was stopped on the way.
bool AssignAliases(std::vector<DosEntry>& entries, NameSet& taken) {
    Stems stems;
    AliasRuns aliases;
    size_t named = 0;
    for (DosEntry& entry : entries) {
        if (!entry.dos.empty()) continue;
        if (++named % 1024 == 0 && !WorkGoesOn()) return false;
        Stem& stem = stems[ShortAlias(entry.host, 1)];
        int64_t number = ++stem.count;
        for (;;) {
            int digits = 0;
            const int64_t end = RunEnd(number, digits);
            int64_t run = digits <= 7 ? stem.runs[digits - 1] : -1;
            if (run < 0) run = RunOf(aliases, ShortAlias(entry.host, static_cast<int>(end / 10)));
            if (digits <= 7) stem.runs[digits - 1] = run;
            number = LowestUnknown(aliases, run, number);
            if (number == end) continue;  // the run is full: on with one digit more
            std::string alias = ShortAlias(entry.host, static_cast<int>(number));
            aliases.links[LinkKey(run, number)] = number + 1;
            if (taken.insert(alias).second) {
                entry.dos = std::move(alias);
                break;
            }
            ++number;
        }
    }
    return true;
}

// Gives every entry a DOS name: upper-case 8.3 names keep theirs, other 8.3
// names take their upper-case form when it is free, the rest get aliases.
// Entries are in host-name order, so the result depends only on the names
// in the directory. False when the work was stopped on the way.
bool AssignDosNames(std::vector<DosEntry>& entries) {
    NameSet taken;
    taken.reserve(entries.size());
    for (DosEntry& entry : entries) {
        if (!IsUpperDosName(entry.host)) continue;
        entry.dos = entry.host;
        taken.insert(entry.dos);
    }
    for (DosEntry& entry : entries) {
        if (!entry.dos.empty() || entry.host.size() > 12) continue;  // 8.3 names only
        std::string upper = UpperCase(entry.host);
        if (IsUpperDosName(upper) && taken.insert(upper).second) entry.dos = upper;
    }
    return WorkGoesOn() && AssignAliases(entries, taken);
}
}  // namespace

bool NameDosEntries(std::vector<DosEntry>& entries) {
    for (DosEntry& entry : entries) entry.dos.clear();
    return SortEntries(entries) && AssignDosNames(entries);
}

uint64_t DosNamingSteps() { return naming_steps; }
