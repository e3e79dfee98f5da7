// One run of the converter, from the start-up screen to the closing
// sequence.
#pragma once
#include <string>

// The converter's own file; "" means the running program's own executable.
extern std::string OwnFileOverride;
// Where the documentation document is looked for when it is not in the
// current directory; "" means beside the converter's own executable.
extern std::string ManualDirectoryOverride;

// The whole run: screen, names, help, building, closing. Returns 0.
int RunConverter();
