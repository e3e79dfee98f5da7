// Reader start-up: saves what the exit puts back, chooses the colour set,
// takes the byte offset from the command line, opens the document's own
// file, draws the command bar and reads the first page.
#include "startup.h"

#include "input/delay.h"
#include "document_layout.h"
#include "screen/drawing.h"
#include "files/text_reading.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "reader_state.h"
#include "text.h"

int64_t OffsetFromCommandTail(const std::string& command_tail) {
    size_t start = 0;
    while (start < command_tail.size() && (command_tail[start] == ' ' || command_tail[start] == '\t'))
        ++start;
    return TextNumber(command_tail.substr(start));
}

void BeginReading() {
    DelayCalibration = CalibrateDelay();
    int mouse_present = 0;
    MouseReset(mouse_present);
    ChooseColourSet(GetMonitorKind());
}

void ShowFirstPage(int64_t origin) {
    DrawCommandBar();

    ResetPageIndex(origin);
    FoundPage = 0;  // the text asked last stays for the next find
    ReadPage();
    CursorRow = 2;
    CursorCol = 1;
    FirstColumn = 1;

    MouseShow();
    MouseTextCursor(MouseFgColour, MouseBgColour);
    MouseSetPos(72, 0);  // row 1, column 10: just left of the first label
}

void StartReader(const std::string& own_file, const std::string& command_tail) {
    BeginReading();

    int mode = 0, page = 0, page_bytes = 0, rows = 0, columns = 0;
    GetVideoState(mode, page, page_bytes, rows, columns);
    SavedColumns = columns;
    SavedRows = rows;
    SavedCursor = GetCursorState();
    SavedScreenColour = GetScreenColour();

    // Cleared and appended to: the reader has no other use for a string's
    // assignment.
    DocumentName.clear();
    DocumentName += Trimmed(NameField());
    PageCountText.clear();
    PageCountText += PageCountField();
    StartOffset = OffsetFromCommandTail(command_tail);
    TopicMode = StartOffset != 0;
    Utf8Text = TextKindFieldIsUtf8();
    StartPage = StartRow = EndPage = EndRow = 0;
    ClickToggle = 0;

    SetTextMode(80, 25);
    // The running document's own file wherever it lies and whatever it is
    // called; by the name in its field in the current directory only when
    // the platform cannot name the running program.
    OpenFile(own_file.empty() ? DocumentName : own_file, DocumentHandle);
    SeekFile(DocumentHandle, TextOrigin);
    ShowFirstPage(TextOrigin);
}

void ResetReader() {
    ResetReaderState();
    ResetPageIndex(TextOrigin);
}
