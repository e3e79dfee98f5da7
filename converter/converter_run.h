// One run of the converter, from the start-up screen to the closing
// sequence.
#pragma once
#include <string>

#include "manual.h"

// The converter's own file; "" means the running program's own executable.
extern std::string OwnFileOverride;

// The whole run: screen, names, help, building, closing. Returns 0.
int RunConverter();
