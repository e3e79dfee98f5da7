// Reader start-up: saves what the exit puts back, chooses the colour set,
// reads the command line, opens the document's own file and reads page 1.
#pragma once
#include <cstdint>
#include <string>

// The command tail as a number: blanks and tabs in front are dropped, the
// rest read as a signed decimal (or &H hexadecimal) number; 0 without digits.
int64_t OffsetFromCommandTail(const std::string& command_tail);

// own_file: the path of the running document ("" = not known, then the name
// in NameField in the current directory); command_tail: the command line.
void StartReader(const std::string& own_file, const std::string& command_tail);
// What every start of reading begins with, as document and as pop-up: the
// pause calibrated, the mouse reset, the colour set chosen for the monitor.
void BeginReading();
// The command bar, the page index from the text's first byte at origin in
// the open document, its first page read, the cursor and the mouse pointer
// at their places: the last step of every start of reading.
void ShowFirstPage(int64_t origin);
// The whole reader back to its start, its state and its page index (the
// pop-up and the tests run many readers).
void ResetReader();
