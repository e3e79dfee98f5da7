// The go-to-page prompt of F5: a box asking for a page number, then the page,
// reading forward through the text when it has not been reached yet.
#include "go_to_page.h"

#include <string>

#include "screen/drawing.h"
#include "widgets/edit_field.h"
#include "input/mouse.h"
#include "page_index.h"
#include "reader_state.h"
#include "text.h"

void GoToPage() {
    ClearRect(10, 25, 12, 55, BarColour);
    DrawBox(10, 25, 12, 55, 2, BarColour);
    SetCursor(11, 28);
    PrintAt("Go to what page ? ", BarColour);
    SetCursor(11, 46);
    std::string field = Blanks(4);
    EditField(field, BarColour);
    // Clicks made while the field was edited are not seen later; a button
    // still held is.
    int x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);

    // Anything that is not a page of the document stays on the current page.
    int32_t page = TextNumber(field);
    if (page <= 0 || page > TextNumber(PageCountText)) page = CurrentPage;
    if (TopicMode) return;

    // Beyond the furthest page reached the text is read forward; it may end
    // before the page asked for (the pages read are then the furthest).
    ReachPage(static_cast<int>(page));
}
