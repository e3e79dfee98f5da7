// The DOS view of host names: "\" (or "/") separates directories, C: is "/"
// and the only drive, names match case-insensitively (an exact match first),
// and every host name that is not an upper-case 8.3 name has a short alias.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One entry of a host directory as DOS sees it.
struct DosEntry {
    std::string host;  // the name on the host
    std::string dos;   // its 8.3 name or short alias, upper case
    bool regular;      // a regular file: what the search mask 27h finds
};

// The entries of a host directory except "." and "..", in the order of their
// host names (bytes compared unsigned), each with a DOS name unique within
// the directory. False when the directory cannot be read (errno says why).
bool ListDosDirectory(const std::string& host_dir, std::vector<DosEntry>& entries);

// True for a name DOS itself could hold: 1-8 characters, optionally a dot and
// 1-3 more, of upper-case letters, digits and the DOS punctuation.
bool IsUpperDosName(const std::string& name);
// The short alias of a host name with its number: LONGNA~1.TXT.
std::string ShortAlias(const std::string& host_name, int number);
// Whether an 8.3 name matches a pattern with the wildcards "*" and "?", as
// DOS matches them ("*.*" finds all, "*" only names without extension).
bool DosNameMatches(const std::string& pattern, const std::string& dos_name);
bool HasWildcards(const std::string& name);

// The host path of a DOS name. Every directory on the way must exist; the
// last part is matched when it exists and kept as given when not. Returns 0,
// or an errno value: ENODEV for a drive other than C:, ENOTDIR for a
// directory on the way that does not exist.
int HostPath(const std::string& dos_name, std::string& host_path);

// The regular files that a name or pattern finds, in directory order, and
// the host directory they are in. Returns 0 or an errno value (ENOTDIR: the
// directory part does not exist).
int FindDosFiles(const std::string& pattern, std::vector<DosEntry>& found,
                 std::string* host_dir = nullptr);

// Opens the file a DOS name stands for with open(2) flags and mode, as a
// handle of 5 or more (0 to 4 are the standard handles). -1 on failure, with
// the errno value in error. A directory is not a file: EISDIR.
int OpenDosFile(const std::string& dos_name, int flags, int mode, int& error);
