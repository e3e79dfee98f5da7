// The converter's screen: frame, title, message lines and the closing
// sequence. Message lines go through standard output as well when it is
// redirected, so a script sees every message the screen would show.
#include "converter_screen.h"

#include "backend.h"
#include "converter_state.h"
#include "files/directories.h"
#include "screen/drawing.h"
#include "input/keyboard.h"
#include "name_text.h"
#include "widgets/standard_output.h"

using namespace converter;  // the run state

namespace {
// Style 2 of DrawBox: double lines all round.
constexpr int DoubleLines = 2;

bool OutputRedirected() { return !Backend().OutputIsScreen(); }
}  // namespace

void SaveScreenAndClear() {
    int mode = 0, page = 0, page_bytes = 0;
    GetVideoState(mode, page, page_bytes, SavedRows, SavedColumns);
    SavedCursor = GetCursorState();
    SavedScreenColour = GetScreenColour();
    MonitorKind = GetMonitorKind();
    const bool colour = MonitorKind == 3 || MonitorKind == 5 || MonitorKind == 7 ||
                        MonitorKind == 9 || MonitorKind == 10;
    BarColour = colour ? 31 : 112;
    MessageColour = 7;
    ClearRect(1, 1, 25, 80, MessageColour);
}

void DrawConverterFrame() {
    DrawBox(1, 1, 25, 80, DoubleLines, BarColour);
    SetCursor(1, 37);
    PrintAt("KIVO", BarColour);
    SetCursor(2, 26);
    PrintAt("THE ADD-ON TEXT READER", BarColour);
    WriteLine("");
    WriteLine("");
    SetCursor(Keep, 3);
}

std::string ShownName(const std::string& name) {
    return OutputRedirected() ? name : HostTextOnScreen(name);
}

void StartMessageLine() {
    WriteLine("");
    SetCursor(Keep, 3);
}

void ShowMessage(const std::string& text) {
    StartMessageLine();
    PrintAt(text, MessageColour);
    // The screen shows it; a redirected output gets it as text, ended by the
    // next message line's line end as the screen row is.
    if (OutputRedirected()) WriteText(text);
    // On the screen at once: what the run does next (a long copy) may take
    // a while before the next wait for a key would show it.
    Backend().Present();
}

void WriteMessage(const std::string& text) {
    StartMessageLine();
    WriteLine(text);
    Backend().Present();
}

void CloseScreen(bool wait_for_key) {
    if (wait_for_key) {
        ShowMessage("Press any key.");
        if (OutputRedirected()) WriteLine("");
        Backend().WriteQuestion("Press any key.");
        WaitKeyCode();  // end of input counts as a key
        Backend().WriteQuestion("\r\n");
    }
    ClearRect(1, 1, 25, 80, SavedScreenColour);
    SetCursorState(SavedCursor);
    SetScreenColour(SavedScreenColour);
    SetDrive(SavedDirectory.substr(0, 1));
    ChangeDirectory(SavedDirectory);
    SetTextMode(SavedColumns, SavedRows);
}
