// Printing the marked stretch: every line from the earlier marker's line to
// the later one's, across pages, as one print job; the "not ready" box when
// the printer does not answer; then the page on screen is read again.
#include "print_marked.h"

#include <string>

#include "input/delay.h"
#include "screen/drawing.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "printer.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "text.h"

namespace {

// Waits for a key, or where the settings say so for the left button alone.
// The screen is shown first. Clicks made meanwhile are not seen later
// either; a button still held is.
void WaitForKey() {
    int x = 0, y = 0, buttons = 0;
    for (;;) {
        AwaitInput();
        if (ReadKeyCode() != 0) break;
        if (Settings->print_waits_take_clicks) {
            MouseState(x, y, buttons);
            if (buttons == 1 && !MouseRepeated()) return;  // a new press, not one held on
        }
    }
    MouseState(x, y, buttons);
}

// Sends rows first..last (1-based rows of PageLines) of a page. A marker
// can name a page not reached in this file (the pop-up keeps markers from
// one file to the next): the text is read forward to it, and a page past
// the end of the text sends nothing.
void PrintRows(int page, int first, int last) {
    ReachPage(page);
    if (CurrentPage != page) return;
    for (int row = first; row <= last; ++row) PrinterWriteLine(TrimRight(PageLines[row - 1]));
}

}  // namespace

void PrintMarked() {
    const int page_on_screen = CurrentPage;
    if (PrinterReady(1) == 0) {
        ClearRect(10, 15, 12, 65, BarColour);
        DrawBox(10, 15, 12, 65, 2, BarColour, 0);
        SetCursor(11, 18);
        PrintAt("Printer not ready. Correct and press any key.", BarColour);
        WaitForKey();
    }
    // Only StartMark set: its line alone is the stretch.
    if (EndPage == 0) {
        EndPage = StartPage;
        EndRow = StartRow;
    }
    if (EndPage < StartPage || (EndPage == StartPage && EndRow < StartRow)) {
        int page = StartPage, row = StartRow;
        StartPage = EndPage;
        StartRow = EndRow;
        EndPage = page;
        EndRow = row;
    }
    PrintedTextIsUtf8 = Utf8Text;
    PrintRows(StartPage, StartRow - 1, EndPage == StartPage ? EndRow - 1 : PageRows);
    for (int page = StartPage + 1; page < EndPage; ++page) PrintRows(page, 1, PageRows);
    if (EndPage > StartPage) PrintRows(EndPage, 1, EndRow - 1);
    PrinterEndJob();

    StartPage = 0;
    EndPage = 0;
    WaitForKey();
    DrawCommandBar();
    ShowKnownPage(page_on_screen);
}
