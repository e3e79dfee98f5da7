// The pop-up reader's settings of the reading loop: any file read in rows
// of 128 characters, a shift of at most 48, its command bar and
// page display without a page count, no go-to-page, its help screen, keys
// through ReadKeyCode, clicks that also end the waits, and an Escape that
// only ends the loop; and the same for a document made by kivo, which
// shows its name and page count.
#include "popup_settings.h"

#include <cstring>

#include "input/key_codes.h"
#include "text.h"

namespace {

const char popup_bar[] =
    "KIVPOP     PGUP, PGDN, HOME, END, F1=HELP, Left, Right                ESC TO END";
static_assert(sizeof popup_bar == 81, "the bar fills columns 1 to 80");

// The columns of the labels of the bar above, counted from 0.
const MouseRange popup_ranges[] = {
    {11, 14, KeyPageUp},    // PGUP
    {17, 20, KeyPageDown},  // PGDN
    {23, 26, KeyHome},      // HOME
    {29, 31, KeyEnd},       // END
    {34, 40, KeyF1},        // F1=HELP
    {43, 46, KeyLeft},      // Left
    {49, 53, KeyRight},     // Right
    {70, 79, KeyEscape},    // ESC TO END
};

const char popup_help[] =
    "F1 => Help, this screen.\n"
    "F2 => Prints the text bounded by F3 and F4\n"
    "F3 => Marks the beginning of the text to print.\n"
    "F4 => Marks the end of the text to print.\n"
    "Cursor left => Shifts the text one space to the left.\n"
    "Cursor right => Shifts the text one space right.\n"
    "Use PgUp and PgDn to flip to the next or the previous page.\n"
    "Home => brings you back to the first page.\n"
    "End => goes to the last page accessed.\n"
    "MOUSE => click on the commands on the 1st line ex.:PGDN\n"
    "/ or Ctrl-F => Finds a text; n => finds it again, N => backwards.\n"
    "ESC quits the program and returns to the DOS prompt\n";
const uint8_t popup_help_rows[] = {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 22, 23};

}  // namespace

const ReadingSettings PopUpSettings = {
    .row_length = 128,
    .bar_text = popup_bar,
    .page_display_column = 57,
    .page_display_width = 14,
    .page_label = "PAGE: ",
    .page_count_shown = false,
    .mouse_ranges = popup_ranges,
    .mouse_range_count = sizeof popup_ranges / sizeof popup_ranges[0],
    .go_to_page = false,
    .help_text = popup_help,
    .help_rows = popup_help_rows,
    .help_line_count = sizeof popup_help_rows,
    .help_column = 4,
    .bar_click_ends_wait = true,
    .print_waits_take_clicks = true,
    .escape_ends_program = false,
};

const ReadingSettings& PopUpDocumentSettings(const std::string& name_field) {
    static char bar[sizeof popup_bar];
    static ReadingSettings settings;
    std::memcpy(bar, popup_bar, sizeof bar);
    // The name's own 8 characters (before its ".EXE") where the bar says KIVPOP.
    const std::string name = Trim(name_field.substr(0, 8));
    std::memset(bar, ' ', 10);
    std::memcpy(bar, name.data(), name.size() < 10 ? name.size() : 10);
    settings = PopUpSettings;
    settings.bar_text = bar;
    // As the document shows it: PAGE:, the page, "/" and the count field.
    settings.page_label = "PAGE:";
    settings.page_count_shown = true;
    return settings;
}
