// A fixed-length input field edited in place at the cursor.
#pragma once
#include <string>

// Returns the key that ended the edit: 13 Enter or 27 Escape (0 for a
// field of no characters, which is not edited).
int EditField(std::string& field, int colour);
