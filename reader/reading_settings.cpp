// The document reader's settings of the reading loop (256-character rows,
// its command bar, page display, mouse ranges and help screen), the settings
// in force.
#include "reading_settings.h"

#include "input/key_codes.h"

namespace {

// Cells count from 0, so PGUP at 10 to 13 is screen columns 11 to 14. The ranges must follow
// bar_text below: moving a label there means moving its range here.
const MouseRange document_ranges[] = {
    {10, 13, KeyPageUp},    // PGUP
    {16, 19, KeyPageDown},  // PGDN
    {22, 25, KeyHome},      // HOME
    {28, 30, KeyEnd},       // END
    {33, 39, KeyF1},        // F1=HELP
    {42, 45, KeyLeft},      // Left
    {48, 52, KeyRight},     // Right
    {70, 79, KeyEscape},    // ESC TO END
};

// ShowHelp looks for '\n' without checking for the string's end, so the last line needs one too.
// From column 3, 77 characters reach column 79, just inside the frame.
const char document_help[] =
    "F1 => Help, this screen.\n"
    "F2 => Prints the text bounded by F3 and F4\n"
    "F3 => Marks the beginning of the text to print.\n"
    "F4 => Marks the end of the text to print.\n"
    "F5 => Goes to the page asked for.\n"
    "Cursor Up and Down => places the cursor on a line to be marked for printing.\n"
    "Cursor left => Shifts the text one space to the left.\n"
    "Cursor right => Shifts the text one space right.\n"
    "Use PgUp and PgDn to flip to the next or the previous page.\n"
    "Home => brings you back to the first page.\n"
    "End => goes to the last page accessed.\n"
    "MOUSE => click left button on the commands on the 1st line ex.:PGDN\n"
    "         clicking the left button on the text places the printing markers.\n"
    "         clicking the right button will start the printing as F2.\n"
    "The number of current page and of the last (24 lines) page is shown.\n"
    "/ or Ctrl-F => Finds a text; n => finds it again, N => backwards.\n"
    "ESC quits the program and returns to the DOS prompt\n";
// One row for each '\n' above, in the same order; the skipped rows 14, 18, 20 and 22 stay blank.
// The size of this array is the line count, so a row without its line would send ShowHelp past the
// text.
const uint8_t document_help_rows[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 21, 23};

}  // namespace

// The page display fills columns 55 to 69, between Right and ESC TO END: "PAGE:12/340" is 11
// characters, padded with 4 blanks.
const ReadingSettings DocumentSettings = {
    .row_length = 256,
    .bar_text = "KIVO      PGUP, PGDN, HOME, END, F1=HELP, Left, Right                 ESC TO END",
    .page_display_column = 55,
    .page_display_width = 15,
    .page_label = "PAGE:",
    .page_count_shown = true,
    .mouse_ranges = document_ranges,
    .mouse_range_count = sizeof document_ranges / sizeof document_ranges[0],
    .go_to_page = true,
    .help_text = document_help,
    .help_rows = document_help_rows,
    .help_line_count = sizeof document_help_rows,
    .help_column = 3,
    .bar_click_ends_wait = false,
    .print_waits_take_clicks = false,
    .escape_ends_program = true,
};

const ReadingSettings* Settings = &DocumentSettings;

// Keeps only the address, so the settings must outlive their use. Call it before ResetPageIndex,
// which sizes the rows by row_length.
void UseReadingSettings(const ReadingSettings& settings) { Settings = &settings; }
