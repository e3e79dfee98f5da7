// The file picker of a pop-up: the regular files of the current directory by
// their DOS names, sorted, in a framed list at the upper right of the screen.
#pragma once
#include <string>

// result: the KeyCode that ended the choice, 27 (Escape) when the user left;
// name: the highlighted name without its filling blanks.
void PickFile(std::string& name, int& result);
