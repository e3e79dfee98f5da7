// One run of the converter, from the start-up screen to the closing
// sequence.
#pragma once
#include <string>
#include <vector>

#include "manual.h"

// The converter's own file; "" means the running program's own executable.
extern std::string OwnFileOverride;

// The whole run on the command line's words (options taken out), with the
// text kind an option forced ('P', 'U', or 0): screen, names, help,
// building, closing. Returns 0 when the document was made, 1 when not.
int RunConverter(const std::vector<std::string>& words, char forced_kind = 0);
// Why the last run made nothing, as one line for standard error:
// "kivo: notes.txt: That file name doesn't exist.", ended by a line feed.
std::string StopLine();
