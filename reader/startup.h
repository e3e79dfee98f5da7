// Reader start-up: saves what the exit puts back, chooses the colour set,
// reads the command line, opens the document's own file and reads page 1.
#pragma once
#include <string>

// own_file: the path of the running document ("" = not known, then the name
// in NameField in the current directory); command_tail: the command line.
void StartReader(const std::string& own_file, const std::string& command_tail);
