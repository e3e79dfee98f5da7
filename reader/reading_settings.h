// What the one reading loop does differently as the document reader and as
// the pop-up reader: one settings value each, and the one in force.
#pragma once
#include <cstdint>

// A label of the command bar: the cell columns (from 0) it covers on row 1
// and the key a left click there stands for.
struct MouseRange {
    uint8_t first, last;
    int16_t key;
};

struct ReadingSettings {
    int16_t row_length;         // characters of a PageLines entry
    const char* bar_text;       // the 80 characters of the command bar
    // The page display: its columns on row 1, the text before the page
    // number, and whether "/" and the page count follow it.
    uint8_t page_display_column, page_display_width;
    const char* page_label;
    bool page_count_shown;
    const MouseRange* mouse_ranges;
    uint8_t mouse_range_count;
    // F5 (the go-to-page prompt); TopicMode comes only from a document's
    // command line.
    bool go_to_page;
    // The help screen: its lines, one after the other ended by '\n', the
    // row of each, and their column.
    const char* help_text;
    const uint8_t* help_rows;
    uint8_t help_line_count, help_column;
    // A left click on row 1 outside every label ends the wait for a command.
    bool bar_click_ends_wait;
    // The two waits of printing end on a left click as well as on a key.
    bool print_waits_take_clicks;
    // Escape ends the program (clearing the screen and putting the terminal
    // back) rather than only the reading loop.
    bool escape_ends_program;
};

// The furthest sideways shift, with the row's last character never shown
// (176 in a document's 256-character rows, 48 in the pop-up's 128).
inline int LastFirstColumn(const ReadingSettings& settings) { return settings.row_length - 80; }

extern const ReadingSettings DocumentSettings;
extern const ReadingSettings* Settings;  // the settings in force
void UseReadingSettings(const ReadingSettings& settings);

