// The reader's help screen as the tests expect it.
#include "expected_help.h"

#include <utility>

namespace {
// Builds the expected help screens as 25 rows of 80 CP437 bytes: an empty double frame is made
// first, then the title and the help lines are written over it in place. The two public functions
// only hand a table of row and text pairs and a starting column to one shared builder, so a change
// to the frame or title reaches both screens. Rows and columns in the tables count from 1, as on
// the screen, while the vector and its strings count from 0.
std::string FrameRow(char left, char fill, char right) {
    return std::string(1, left) + std::string(78, fill) + std::string(1, right);
}

// The frame titled "HELP" with each line at its row from column.
std::vector<std::string> HelpScreen(const std::vector<std::pair<int, const char*>>& lines, int column) {
    // Each row starts as the two side bars with blanks between, so rows a table leaves out, such
    // as 14 and 18 of the first screen, stay empty.
    std::vector<std::string> rows(25, FrameRow('\xBA', ' ', '\xBA'));
    // Four letters replace four fill bytes, which keeps the row at 80; the title takes offsets 34
    // to 37, columns 35 to 38.
    rows[0] = FrameRow('\xC9', '\xCD', '\xBB').replace(34, 4, "HELP");
    rows[24] = FrameRow('\xC8', '\xCD', '\xBC');
    // Replaces as many characters as the text has, so the right bar stays at offset 79. From
    // column 3 a text starts at offset 2 and has room for 77 characters before it would reach the
    // bar.
    for (const auto& [row, text] : lines)
        rows[static_cast<size_t>(row - 1)].replace(static_cast<size_t>(column - 1), std::string(text).size(), text);
    return rows;
}
}  // namespace

std::vector<std::string> ExpectedHelpRows() {
    return HelpScreen({
        {3, "F1 => Help, this screen."},
        {4, "F2 => Prints the text bounded by F3 and F4"},
        {5, "F3 => Marks the beginning of the text to print."},
        {6, "F4 => Marks the end of the text to print."},
        {7, "F5 => Goes to the page asked for."},
        {8, "Cursor Up and Down => places the cursor on a line to be marked for printing."},
        {9, "Cursor left => Shifts the text one space to the left."},
        {10, "Cursor right => Shifts the text one space right."},
        {11, "Use PgUp and PgDn to flip to the next or the previous page."},
        {12, "Home => brings you back to the first page."},
        {13, "End => goes to the last page accessed."},
        {15, "MOUSE => click left button on the commands on the 1st line ex.:PGDN"},
        {16, "         clicking the left button on the text places the printing markers."},
        {17, "         clicking the right button will start the printing as F2."},
        {19, "The number of current page and of the last (24 lines) page is shown."},
        {21, "/ or Ctrl-F => Finds a text; n => finds it again, N => backwards."},
        {23, "ESC quits the program and returns to the DOS prompt"},
    }, 3);
}

std::vector<std::string> ExpectedPopUpHelpRows() {
    return HelpScreen({
        {3, "F1 => Help, this screen."},
        {5, "F2 => Prints the text bounded by F3 and F4"},
        {7, "F3 => Marks the beginning of the text to print."},
        {9, "F4 => Marks the end of the text to print."},
        {11, "Cursor left => Shifts the text one space to the left."},
        {13, "Cursor right => Shifts the text one space right."},
        {15, "Use PgUp and PgDn to flip to the next or the previous page."},
        {17, "Home => brings you back to the first page."},
        {19, "End => goes to the last page accessed."},
        {21, "MOUSE => click on the commands on the 1st line ex.:PGDN"},
        {22, "/ or Ctrl-F => Finds a text; n => finds it again, N => backwards."},
        {23, "ESC quits the program and returns to the DOS prompt"},
    }, 4);
}
