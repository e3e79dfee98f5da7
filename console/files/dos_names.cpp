// The DOS view of host names: 8.3 names and short aliases of directory
// entries, wildcard matching, and the mapping of a DOS name ("C:\DIR\A.TXT",
// case-insensitive, aliases accepted) onto a host path.
#include "files/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/dos_aliases.h"
#include "files/text_reading.h"
#include "lasting.h"
#include "text.h"
#include "work_check.h"

namespace {
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const std::vector<DosEntry>* NamedListing(const std::string& host_dir);

// Whether a directory entry is a regular file, a link followed to what it
// points to (and an entry of unknown type asked about).
bool IsRegular(DIR* dir, const char* name, unsigned char type) {
    if (type != DT_LNK && type != DT_UNKNOWN) return type == DT_REG;
    struct stat info;
    return fstatat(dirfd(dir), name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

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
        char c = UpperChar(text[i]);
        if (c == ' ' || c == '.') continue;
        part += IsDosCharacter(c) ? c : '_';
    }
    return part;
}

// Only a short alias has a "~" (an 8.3 name of the host keeps its own name
// or takes its upper-case form); any other DOS name stands for a host name
// that equals it regardless of case.
bool MayBeAlias(const std::string& part) { return part.find('~') != std::string::npos; }

// The entry of host_dir that a DOS name without "~" stands for, read in one
// pass without sorting or naming the directory: of the host names equal to
// it regardless of case, the first in host-name order, which is also the
// one that a listing gives that DOS name (its upper-case form when that is
// an 8.3 name). exact tells whether a host name is the part itself. False
// when there is none.
bool FindByName(const std::string& host_dir, const std::string& part, DosEntry& match, bool& exact) {
    exact = false;
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* item = readdir(dir)) {
        const size_t length = std::strlen(item->d_name);
        if (length != part.size()) continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i) same = UpperChar(item->d_name[i]) == UpperChar(part[i]);
        if (!same || std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        if (part == item->d_name) exact = true;
        if (found && match.host <= item->d_name) continue;
        match.host = item->d_name;
        match.regular = IsRegular(dir, item->d_name, item->d_type);
        found = true;
    }
    closedir(dir);
    match.dos = UpperCase(part);
    return found;
}

// The host name in host_dir that the DOS name part stands for: the exact
// name when it exists, else the entry whose DOS name or host name matches
// regardless of case. False (and the part as given) when none does.
bool MatchPart(const std::string& host_dir, const std::string& part, std::string& host_name) {
    host_name = part;
    if (part == "." || part == "..") return true;
    struct stat info;
    if (stat((host_dir + "/" + part).c_str(), &info) == 0) return true;
    if (!MayBeAlias(part)) {
        DosEntry match;
        bool exact = false;
        if (!FindByName(host_dir, part, match, exact)) return false;
        host_name = match.host;
        return true;
    }
    const std::vector<DosEntry>* named = NamedListing(host_dir);
    if (!named) return false;
    const std::vector<DosEntry>& entries = *named;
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
            out[pos++] = UpperChar(name[i]);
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

namespace {
// The last directory named, kept for the next lookup in it: naming sorts
// and gives out aliases, reading the names again costs a fraction of that.
// The names are taken again only when the directory holds exactly the same
// names, of the same kinds, in the same order as when they were named, and
// none of them is a link (what a link points to may have changed).
struct NamedDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    std::string names;             // the names as read, each ended by NUL
    std::string types;             // their types as read, one byte each
    bool has_links = false;        // one was a link or of an unknown type
    std::vector<DosEntry> entries;  // named, in host-name order
};
constinit Lasting<NamedDirectory> last_named_room;
NamedDirectory& last_named = last_named_room.value;

bool IsDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Reads the directory through and tells whether it holds what was named
// last, compared as it is read, without copying a name. going_on turns
// false when the work was stopped.
bool HoldsTheNamedNames(DIR* dir, bool& going_on) {
    size_t at = 0, count = 0;
    while (going_on) {
        const dirent* item = readdir(dir);
        if (!item) break;
        if (IsDotOrDotDot(item->d_name)) continue;
        const size_t length = std::strlen(item->d_name) + 1;  // with its NUL
        if (count == last_named.types.size() || last_named.types[count] != static_cast<char>(item->d_type) ||
            last_named.names.compare(at, length, item->d_name, length) != 0)
            return false;
        at += length;
        if (++count % 64 == 0) going_on = WorkGoesOn();
    }
    return count == last_named.types.size();
}

// The named entries of a host directory, or nullptr (errno says why: EINTR
// when the work was stopped). Valid until the next call.
const std::vector<DosEntry>* NamedListing(const std::string& host_dir) {
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return nullptr;
    struct stat info {};
    fstat(dirfd(dir), &info);
    bool going_on = WorkGoesOn();
    if (going_on && info.st_dev == last_named.device && info.st_ino == last_named.inode &&
        !last_named.has_links && HoldsTheNamedNames(dir, going_on)) {
        closedir(dir);
        return &last_named.entries;
    }
    NamedDirectory named;
    named.device = info.st_dev;
    named.inode = info.st_ino;
    named.entries.reserve(last_named.entries.size());
    if (going_on) rewinddir(dir);
    while (going_on) {
        const dirent* item = readdir(dir);
        if (!item) break;
        if (IsDotOrDotDot(item->d_name)) continue;
        named.names.append(item->d_name, std::strlen(item->d_name) + 1);
        named.types += static_cast<char>(item->d_type);
        named.has_links = named.has_links || item->d_type == DT_LNK || item->d_type == DT_UNKNOWN;
        named.entries.push_back(DosEntry{item->d_name, std::string(), IsRegular(dir, item->d_name, item->d_type)});
        if (named.entries.size() % 64 == 0) going_on = WorkGoesOn();
    }
    closedir(dir);
    if (!going_on || !NameDosEntries(named.entries)) {
        errno = EINTR;
        return nullptr;
    }
    last_named = std::move(named);
    return &last_named.entries;
}
}  // namespace

bool ListDosDirectory(const std::string& host_dir, std::vector<DosEntry>& entries) {
    entries.clear();
    const std::vector<DosEntry>* named = NamedListing(host_dir);
    if (!named) return false;
    entries = *named;
    return true;
}

int HostPath(const std::string& dos_name, std::string& host_path) {
    size_t i = 0, size = dos_name.size();
    if (size >= 2 && dos_name[1] == ':') {
        if (UpperChar(dos_name[0]) != 'C') return ENODEV;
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
    if (!last.empty() && !HasWildcards(last) && !MayBeAlias(last)) {
        struct stat info;
        if (stat(dir.c_str(), &info) != 0) return errno == ENOENT ? ENOTDIR : errno;
        if (!S_ISDIR(info.st_mode)) return ENOTDIR;
        DosEntry match;
        bool exact = false;
        if (!FindByName(dir, last, match, exact)) return 0;
        // The DOS name is known without naming the whole directory when the
        // file found is the first of its spellings and its upper-case form
        // is an 8.3 name; otherwise the listing below settles it.
        if ((!exact || match.host == last) && IsUpperDosName(match.dos)) {
            if (match.regular) found.push_back(match);
            return 0;
        }
    }
    const std::vector<DosEntry>* named = NamedListing(dir);
    if (!named) return errno == ENOENT ? ENOTDIR : errno;
    const std::vector<DosEntry>& entries = *named;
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
