// The DOS names of a directory's entries: sorted by host name, upper-case
// 8.3 names kept, other 8.3 names upper-cased where free, and every other
// name given the lowest free short alias of its stem, in n log n however
// the names are shaped.
#pragma once
#include <cstdint>
#include <vector>

#include "files/dos_names.h"

// Sorts the entries by host name (bytes compared unsigned) and gives each
// a DOS name unique within them; the names depend only on the host names.
// Asks WorkGoesOn() on the way: false when the work was stopped (some
// entries are then left without a name).
bool NameDosEntries(std::vector<DosEntry>& entries);
// The steps spent naming entries so far (comparisons and hashes of names
// and numbers): n log n in a directory's size, never n squared.
uint64_t DosNamingSteps();
