// The document reader's module-level state, the colour set chosen from the
// display kind, and the reset that gives every variable its start value.
#include "reader_state.h"

#include "document_layout.h"
#include "lasting.h"

int TextColour = 112, BarColour = 31, MouseFgColour = 0, MouseBgColour = 3;
int StartMarkColour = 80, EndMarkColour = 64;

int64_t StartOffset = 0;
bool TopicMode = false;
bool Utf8Text = false;
int FirstColumn = 1;
int CursorRow = 2;
int CursorCol = 1;
int StartPage = 0, StartRow = 0, EndPage = 0, EndRow = 0;
int ClickToggle = 0;
bool ReaderEnded = false;
char32_t FindWhat[FindLimit];
int FindLength = 0;
int FoundPage = 0, FoundRow = 0, FoundColumn = 0, FoundLength = 0;
uint32_t SavedCursor = 0;
int SavedScreenColour = 7, SavedColumns = 80, SavedRows = 25;
namespace {
Lasting<std::string> document_name;
Lasting<std::string> page_count_text;
}  // namespace
std::string& DocumentName = document_name.value;
std::string& PageCountText = page_count_text.value;
int DocumentHandle = -1;
int32_t DelayCalibration = 0;

namespace {
// One colour set: text, bar, mouse pointer foreground and background,
// start marker, end marker.
struct ColourSet {
    unsigned char text, bar, mouse_fg, mouse_bg, start_mark, end_mark;
};
constexpr ColourSet ColourValues = {112, 31, 0, 3, 80, 64};
constexpr ColourSet MonochromeValues = {7, 112, 7, 7, 112, 112};
}  // namespace

// Kinds 3, 5, 7, 9 and 10 have a colour display; all others get the
// monochrome attributes.
void ChooseColourSet(int monitor_kind) {
    const bool colour = monitor_kind == 3 || monitor_kind == 5 || monitor_kind == 7 ||
                        monitor_kind == 9 || monitor_kind == 10;
    const ColourSet& set = colour ? ColourValues : MonochromeValues;
    TextColour = set.text;
    BarColour = set.bar;
    MouseFgColour = set.mouse_fg;
    MouseBgColour = set.mouse_bg;
    StartMarkColour = set.start_mark;
    EndMarkColour = set.end_mark;
}

void ResetReaderState() {
    ChooseColourSet(7);
    StartOffset = 0;
    TopicMode = false;
    Utf8Text = false;
    FirstColumn = 1;
    CursorRow = 2;
    CursorCol = 1;
    StartPage = StartRow = EndPage = EndRow = 0;
    ClickToggle = 0;
    SavedCursor = 0;
    SavedScreenColour = 7;
    SavedColumns = 80;
    SavedRows = 25;
    DocumentName.clear();
    PageCountText.clear();
    DocumentHandle = -1;
    DelayCalibration = 0;
    FindLength = 0;
    FoundPage = 0;
    ReaderEnded = false;
}
