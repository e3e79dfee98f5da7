// The DOS view of host names: 8.3 names and short aliases of directory
// entries, wildcard matching, and the mapping of a DOS name ("C:\DIR\A.TXT",
// case-insensitive, aliases accepted) onto a host path.
#include "dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "file_reading.h"

namespace {
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperText(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = Upper(c);
    return result;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A character DOS allows in a name, as it is stored (upper case).
bool IsDosCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsDosPart(const std::string& text, size_t from, size_t to, size_t longest) {
    if (to <= from || to - from > longest) return false;
    for (size_t i = from; i < to; ++i)
        if (!IsDosCharacter(text[i])) return false;
    return true;
}

// Up to `longest` characters of text[from..to) fit for an alias: blanks and
// dots left out, small letters made capitals, anything else "_".
std::string AliasPart(const std::string& text, size_t from, size_t to, size_t longest) {
    std::string part;
    for (size_t i = from; i < to && part.size() < longest; ++i) {
        char c = Upper(text[i]);
        if (c == ' ' || c == '.') continue;
        part += IsDosCharacter(c) ? c : '_';
    }
    return part;
}

// Quicksort of the entries by host name, middle element as pivot.
void SortEntries(DosEntry* entries, long low, long high) {
    while (low < high) {
        const std::string pivot = entries[low + (high - low) / 2].host;
        long i = low, j = high;
        while (i <= j) {
            while (entries[i].host < pivot) ++i;
            while (pivot < entries[j].host) --j;
            if (i <= j) std::swap(entries[i++], entries[j--]);
        }
        if (j - low < high - i) {
            SortEntries(entries, low, j);
            low = i;
        } else {
            SortEntries(entries, i, high);
            high = j;
        }
    }
}

// Gives every entry a DOS name: upper-case 8.3 names keep theirs, other 8.3
// names take their upper-case form when it is free, the rest get the lowest
// free alias number. Entries are in host-name order, so the result depends
// only on the names in the directory.
void AssignDosNames(std::vector<DosEntry>& entries) {
    // The DOS names given so far: a directory of many files is named in
    // time proportional to its size.
    std::unordered_set<std::string> taken;
    for (DosEntry& entry : entries)
        if (IsUpperDosName(entry.host)) taken.insert(entry.dos = entry.host);
    for (DosEntry& entry : entries) {
        if (!entry.dos.empty()) continue;
        std::string upper = UpperText(entry.host);
        if (IsUpperDosName(upper) && taken.insert(upper).second) entry.dos = upper;
    }
    // An alias numbers on after the earlier names of the same stem.
    std::unordered_map<std::string, int> stems;
    for (DosEntry& entry : entries) {
        if (!entry.dos.empty()) continue;
        int number = ++stems[ShortAlias(entry.host, 1)];
        std::string alias = ShortAlias(entry.host, number);
        while (taken.count(alias) != 0) alias = ShortAlias(entry.host, ++number);
        taken.insert(alias);
        entry.dos = alias;
    }
}

// The host name in host_dir that the DOS name part stands for: the exact
// name when it exists, else the entry whose DOS name or host name matches
// regardless of case. False (and the part as given) when none does.
bool MatchPart(const std::string& host_dir, const std::string& part, std::string& host_name) {
    host_name = part;
    if (part == "." || part == "..") return true;
    struct stat info;
    if (stat((host_dir + "/" + part).c_str(), &info) == 0) return true;
    std::vector<DosEntry> entries;
    if (!ListDosDirectory(host_dir, entries)) return false;
    const DosEntry* match = nullptr;
    for (const DosEntry& entry : entries)
        if (!match && EqualNoCase(entry.dos, part)) match = &entry;
    for (const DosEntry& entry : entries)
        if (!match && EqualNoCase(entry.host, part)) match = &entry;
    if (match) host_name = match->host;
    return match != nullptr;
}

void AppendPart(std::string& path, const std::string& part) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
}

// The 11-character form DOS compares names in: name and extension padded
// with blanks, "*" filled up with "?".
void FcbForm(const std::string& name, char form[11]) {
    std::memset(form, ' ', 11);
    size_t dot = name.find('.');
    size_t ends[2] = {dot == std::string::npos ? name.size() : dot, name.size()};
    size_t starts[2] = {0, dot == std::string::npos ? name.size() : dot + 1};
    int widths[2] = {8, 3};
    char* out = form;
    for (int k = 0; k < 2; ++k) {
        int pos = 0;
        for (size_t i = starts[k]; i < ends[k] && pos < widths[k]; ++i) {
            if (name[i] == '*') {
                while (pos < widths[k]) out[pos++] = '?';
                break;
            }
            out[pos++] = Upper(name[i]);
        }
        out += 8;
    }
}
}  // namespace

bool IsUpperDosName(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return IsDosPart(name, 0, name.size(), 8);
    return IsDosPart(name, 0, dot, 8) && IsDosPart(name, dot + 1, name.size(), 3);
}

std::string ShortAlias(const std::string& host_name, int number) {
    size_t start = host_name.find_first_not_of('.');
    if (start == std::string::npos) start = host_name.size();
    size_t dot = host_name.rfind('.');
    if (dot == std::string::npos || dot < start) dot = host_name.size();
    std::string digits = std::to_string(number);
    size_t stem_length = digits.size() < 2 ? 6 : 7 - digits.size();
    std::string alias = AliasPart(host_name, start, dot, stem_length);
    if (alias.empty()) alias = "_";
    alias += '~';
    alias += digits;
    std::string extension = AliasPart(host_name, dot, host_name.size(), 3);
    if (!extension.empty()) alias += "." + extension;
    return alias;
}

bool HasWildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool DosNameMatches(const std::string& pattern, const std::string& dos_name) {
    char want[11], have[11];
    FcbForm(pattern, want);
    FcbForm(dos_name, have);
    for (int i = 0; i < 11; ++i)
        if (want[i] != '?' && want[i] != have[i]) return false;
    return true;
}

bool ListDosDirectory(const std::string& host_dir, std::vector<DosEntry>& entries) {
    entries.clear();
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    while (dirent* item = readdir(dir)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        bool regular = item->d_type == DT_REG;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = fstatat(dirfd(dir), item->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        entries.push_back(DosEntry{item->d_name, std::string(), regular});
    }
    closedir(dir);
    if (!entries.empty()) SortEntries(entries.data(), 0, static_cast<long>(entries.size()) - 1);
    AssignDosNames(entries);
    return true;
}

int HostPath(const std::string& dos_name, std::string& host_path) {
    size_t i = 0, size = dos_name.size();
    if (size >= 2 && dos_name[1] == ':') {
        if (Upper(dos_name[0]) != 'C') return ENODEV;
        i = 2;
    }
    std::string path;
    if (i < size && IsSeparator(dos_name[i])) path = "/";
    while (i < size) {
        while (i < size && IsSeparator(dos_name[i])) ++i;
        if (i == size) break;
        size_t end = i;
        while (end < size && !IsSeparator(dos_name[end])) ++end;
        size_t next = end;
        while (next < size && IsSeparator(dos_name[next])) ++next;
        std::string host_name;
        bool found = MatchPart(path.empty() ? "." : path, dos_name.substr(i, end - i), host_name);
        if (!found && next < size) return ENOTDIR;
        AppendPart(path, host_name);
        i = next;
    }
    host_path = path.empty() ? "." : path;
    return 0;
}

int FindDosFiles(const std::string& pattern, std::vector<DosEntry>& found, std::string* host_dir) {
    found.clear();
    size_t cut = pattern.find_last_of("\\/");
    size_t name_at = cut != std::string::npos ? cut + 1 : (pattern.size() >= 2 && pattern[1] == ':') ? 2 : 0;
    std::string last = pattern.substr(name_at);
    std::string dir;
    int error = HostPath(pattern.substr(0, name_at), dir);
    if (error) return error;
    if (host_dir) *host_dir = dir;
    std::vector<DosEntry> entries;
    if (!ListDosDirectory(dir, entries)) return errno == ENOENT ? ENOTDIR : errno;
    if (last.empty()) return 0;
    if (HasWildcards(last)) {
        for (const DosEntry& entry : entries)
            if (entry.regular && DosNameMatches(last, entry.dos)) found.push_back(entry);
        return 0;
    }
    // One name: the exact host name first, then the DOS name, then any case.
    const DosEntry* match = nullptr;
    for (const DosEntry& entry : entries)
        if (!match && entry.host == last) match = &entry;
    for (const DosEntry& entry : entries)
        if (!match && EqualNoCase(entry.dos, last)) match = &entry;
    for (const DosEntry& entry : entries)
        if (!match && EqualNoCase(entry.host, last)) match = &entry;
    if (match && match->regular) found.push_back(*match);
    return 0;
}

int OpenDosFile(const std::string& dos_name, int flags, int mode, int& error) {
    std::string path;
    error = HostPath(dos_name, path);
    if (error) return -1;
    return OpenHostFile(path, flags, mode, error);
}
