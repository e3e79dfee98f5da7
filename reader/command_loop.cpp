// The reader's command loop: every pass draws the screen, polls mouse and
// keyboard until a click or a key yields a command, and carries it out by the
// command table. Escape (and in TopicMode most keys) ends the reader.
#include "command_loop.h"

#include <cstdint>
#include <string>

#include "backend.h"
#include "input/delay.h"
#include "screen/drawing.h"
#include "files/text_reading.h"
#include "find_text.h"
#include "go_to_page.h"
#include "help_screen.h"
#include "input/input.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "print_marked.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "screen/text_memory.h"


namespace {

// What a command does. The table below holds these numbers rather than
// procedure addresses, which would each need a relocation in the stub.
enum Action : uint8_t {
    Nothing, Quit, Escape, Help, CursorUp, CursorDown, ShiftLeft, ShiftRight, Print,
    MarkStart, MarkEnd, GoTo, FirstPage, PreviousPage, FurthestPage, NextPage,
    Find, FindNext, FindPrevious,
};

// The command table: what a key does in normal reading and in TopicMode,
// three tables of bytes (every key fits one).
const int8_t command_keys[] = {
    KeyEscape, KeyF1, KeyUp, KeyDown, KeyLeft, KeyRight, KeyF2, KeyF3, KeyF4, KeyF5,
    KeyHome, KeyPageUp, KeyEnd, KeyPageDown, '/', KeyCtrlF, 'n', 'N',
};
const Action normal_actions[] = {
    Escape, Help, CursorUp, CursorDown, ShiftLeft, ShiftRight, Print, MarkStart, MarkEnd, GoTo,
    FirstPage, PreviousPage, FurthestPage, NextPage, Find, Find, FindNext, FindPrevious,
};
// Letters end the reader in TopicMode, so find is not offered there.
const Action topic_actions[] = {
    Escape, Nothing, CursorUp, CursorDown, ShiftLeft, ShiftRight, Nothing, MarkStart, MarkEnd, GoTo,
    FirstPage, PreviousPage, FurthestPage, Nothing, Quit, Quit, Quit, Quit,
};
static_assert(sizeof command_keys == sizeof normal_actions && sizeof command_keys == sizeof topic_actions,
              "an action of each kind for every key");

// One step down (or up) of value, which stays within low and high.
void StepWithin(int& value, bool down, int low, int high) {
    if (down ? value > low : value < high) value += down ? -1 : 1;
}

// Carries out one action of the command table.
void Perform(Action action) {
    switch (action) {
    case Nothing: break;
    case Quit: QuitReader(); break;
    case Escape:
        MouseHide();
        if (Settings->escape_ends_program) {
            ClearScreen();
            QuitReader();
            break;
        }
        // Only the reading loop ends: the screen stays for whoever called it.
        for (std::string& row : PageLines) row.clear();
        ReaderEnded = true;
        break;
    case Help: ShowHelp(); break;
    case CursorUp:
    case CursorDown: StepWithin(CursorRow, action == CursorUp, 2, ScreenRows); break;
    case ShiftLeft:
    case ShiftRight: StepWithin(FirstColumn, action == ShiftLeft, 1, LastFirstColumn(*Settings)); break;
    case Print:
        if (StartPage > 0) PrintMarked();
        break;
    case MarkStart:
        StartPage = CurrentPage;
        StartRow = CursorRow;
        break;
    case MarkEnd:
        EndPage = CurrentPage;
        EndRow = CursorRow;
        break;
    case GoTo: GoToPage(); break;
    // A known page shown is the current page (page 0 is page 1).
    case FirstPage: ShowKnownPage(1); break;
    case PreviousPage: ShowKnownPage(CurrentPage - 1); break;
    case FurthestPage: ShowKnownPage(LastPage); break;
    case NextPage: AdvancePage(); break;
    case Find: AskAndFind(); break;
    case FindNext:
    case FindPrevious: FindAgain(action == FindPrevious); break;
    }
}

// One polling pass: the command it yields, or 0 when nothing happened.
// ended: the pass ends the wait even without a command.
int PollOnce(bool& ended) {
    int x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    // A held button repeats its command a pause apart; with none held the
    // loop sleeps until input comes.
    if (buttons != 0 || MouseButtonHeld())
        Delay(100, DelayCalibration);
    else
        AwaitInput();
    const int cell_column = x / 8, cell_row = y / 8;
    const int key = ReadKeyCode();
    ended = TakeResize();
    // Only a label of the command bar repeats while the left button is held;
    // any other press acts once however long it is held.
    if (MouseRepeated() && (buttons != 1 || cell_row != 0)) buttons = 0;

    const ReadingSettings& settings = *Settings;
    if (buttons == 1 && cell_row == 0) {
        for (int i = 0; i < settings.mouse_range_count; ++i) {
            const MouseRange& range = settings.mouse_ranges[i];
            if (cell_column >= range.first && cell_column <= range.last) return range.key;
        }
        if (settings.bar_click_ends_wait) ended = true;
    } else if (buttons == 1) {
        if (TopicMode) {
            QuitReader();
            return 0;
        }
        CursorRow = cell_row + 1;
        CursorCol = cell_column + 1;
        // Clicks on the text set StartMark and EndMark in turn.
        if (ClickToggle == 0) {
            ClickToggle = 1;
            return KeyF3;
        }
        ClickToggle = 0;
        return KeyF4;
    } else if (buttons == 2) {
        return KeyF2;
    }
    return key;
}

}  // namespace

int WaitForCommand() {
    for (;;) {
        bool ended = false;
        int key = PollOnce(ended);
        // A resized terminal ends the wait so that the screen is drawn again.
        if (key != 0 || ended || ReaderEnded) return key;
    }
}

bool CarryOutCommand(int key) {
    if (ReaderEnded) return false;
    if (key == 0) return true;  // nothing chosen: the screen is drawn again
    Action action = TopicMode ? Quit : Nothing;
    for (size_t i = 0; i < sizeof command_keys; ++i)
        if (command_keys[i] == key) action = TopicMode ? topic_actions[i] : normal_actions[i];
    if (action == GoTo && !Settings->go_to_page) action = Nothing;
    Perform(action);
    return !ReaderEnded;
}

int RunCommandLoop() {
    while (!ReaderEnded) {
        DrawScreen();  // into text memory; the frame reaches the terminal in the pause of each poll
        int key = WaitForCommand();
        CarryOutCommand(key);
    }
    return 0;
}

void QuitReader() {
    CloseFile(DocumentHandle);
    SetCursorState(SavedCursor);
    SetScreenColour(SavedScreenColour);
    SetTextMode(SavedColumns, SavedRows);
    MouseTextCursor(0, 15);
    MouseShow();
    ReaderEnded = true;
    // The last frame, then the terminal exactly as it was before the reader.
    Backend().Present();
    Backend().Restore();
}
