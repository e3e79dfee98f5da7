// The full-screen help text of F1: a double frame titled "HELP" with the
// help lines of the reading settings, shown until a key or a left click.
#include "help_screen.h"

#include <cstdint>
#include <string>

#include "input/delay.h"
#include "screen/drawing.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "reader_state.h"
#include "reading_settings.h"

void ShowHelp() {
    ClearScreen();
    MouseHide();
    ClearRect(1, 1, 25, 80, TextColour);
    DrawBox(1, 1, 25, 80, 2, BarColour);
    SetCursor(1, 35);
    PrintAt("HELP", BarColour);
    const ReadingSettings& settings = *Settings;
    const char* line = settings.help_text;
    for (int i = 0; i < settings.help_line_count; ++i) {
        const char* end = line;
        while (*end != '\n') ++end;
        SetCursor(settings.help_rows[i], settings.help_column);
        PrintAt(std::string_view(line, static_cast<size_t>(end - line)), TextColour);
        line = end + 1;
    }
    MouseShow();
    WaitKeyOrClick();

    ClearScreen();
    MouseHide();
    DrawCommandBar();
    ShowKnownPage(CurrentPage);
    MouseShow();
}
