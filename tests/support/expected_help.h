// The reader's help screen as the user must see it, row by row in CP437:
// the one expectation that the unit and the end-to-end tests check against.
#pragma once
#include <string>
#include <vector>

// 25 rows of 80 characters: the double frame, "HELP" on its top line and
// the help lines from column 3.
std::vector<std::string> ExpectedHelpRows();
// The pop-up reader's: the same frame and title, its eleven lines from
// column 4 on the odd rows 3 to 23.
std::vector<std::string> ExpectedPopUpHelpRows();
