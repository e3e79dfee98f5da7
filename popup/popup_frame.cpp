// The pop-up frame. When the child shows its normal screen the pop-up draws
// on the alternate screen, painted first from the model, and leaves it
// afterwards, so the normal screen and its scrollback come back as the
// terminal kept them. When the child is on the alternate screen (or the
// terminal has none) the pop-up draws over it and the model is painted back.
#include "popup_frame.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cp437.h"
#include "host_terminal.h"
#include "input/input.h"
#include "input/mouse.h"
#include "popup_backend.h"
#include "popup_reader.h"
#include "screen/presenter.h"
#include "restore_writer.h"
#include "screen_model.h"
#include "backends/terminal_features.h"
#include "screen/text_memory.h"

namespace {
constexpr int CellCount = ScreenRows * ScreenColumns;
Cell entry_memory[CellCount];  // text memory as filled from the model
// Cells of the model whose look on the terminal is no PC cell's: the
// terminal's own default colours (whatever they are), reversed or not, and
// colours beyond the PC's.
bool entry_unknown[CellCount];

// Terminal colour index 0-7 to the PC colour of the same colour.
constexpr int AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The PC palette as RGB, for the nearest colour of a 256 or direct colour.
constexpr uint8_t PcRgb[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

int NearestPc(int red, int green, int blue) {
    int best = 0, best_distance = 1 << 30;
    for (int index = 0; index < 16; ++index) {
        const int dr = red - PcRgb[index][0], dg = green - PcRgb[index][1], db = blue - PcRgb[index][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = index;
        }
    }
    return best;
}

int PcColour(VTermColor colour, bool foreground) {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
        return AnsiToPc[colour.indexed.idx & 7] + (colour.indexed.idx & 8);
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        // The 256-colour cube and grey ramp.
        const int index = colour.indexed.idx;
        if (index >= 232) {
            const int grey = 8 + (index - 232) * 10;
            return NearestPc(grey, grey, grey);
        }
        const int cube = index - 16;
        const auto level = [](int step) { return step == 0 ? 0 : 55 + step * 40; };
        return NearestPc(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
    }
    return NearestPc(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

bool ExactColour(const VTermColor& colour, int pc, bool direct) {
    if ((colour.type & VTERM_COLOR_DEFAULT_MASK) != 0) return false;
    if (direct)
        return VTERM_COLOR_IS_RGB(&colour) && colour.rgb.red == PcRgb[pc][0] &&
               colour.rgb.green == PcRgb[pc][1] && colour.rgb.blue == PcRgb[pc][2];
    return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16;
}

// Whether the terminal shows the model's cell in the colours of the PC cell
// made of it, as the presenter writes them: explicit PC colours (exact RGB
// on a direct-colour terminal) and a PC background. The terminal's own
// default colours, reversed or not, are no PC colours: what they look like
// is the terminal's. On a monochrome display the presenter writes the
// default colours. (Bold and the like the PC lacks stay the program's where
// the pop-up leaves a cell as it was.)
bool ShowsAsPc(const VTermScreenCell& cell, int fg, int bg) {
    if (TerminalMonitorKind() == 1)
        return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    const bool direct = TerminalDirectColour();
    const bool reverse = cell.attrs.reverse;
    return bg < 8 && ExactColour(reverse ? cell.bg : cell.fg, fg, direct) &&
           ExactColour(reverse ? cell.fg : cell.bg, bg, direct);
}

// Text memory as near to the model as the PC colours come.
void FillTextMemoryFromModel() {
    VTermScreenCell cell;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            Cell& target = CellAt(row, column);
            target = Cell();
            bool& unknown = entry_unknown[(row - 1) * ScreenColumns + column - 1];
            unknown = true;
            if (!ModelCell(row - 1, column - 1, cell)) continue;
            // A wide character's second cell holds -1 in the model.
            const uint32_t c = cell.chars[0];
            const bool right = c == static_cast<uint32_t>(-1) && column > 1 &&
                               CellAt(row, column - 1).character != ' ';
            target.character = right ? WideCharacterRight : c == 0 || c > 0x10FFFF ? U' ' : c;
            int fg = PcColour(cell.fg, true), bg = PcColour(cell.bg, false);
            if (cell.attrs.reverse) std::swap(fg, bg);
            unknown = !ShowsAsPc(cell, fg, bg);
            target.attribute = static_cast<uint8_t>((cell.attrs.blink ? 0x80 : 0) | (bg & 7) << 4 | fg);
        }
    }
    std::memcpy(entry_memory, TextMemory(), sizeof entry_memory);
}

// The reader draws the whole screen as its own: every cell the terminal
// shows in colours of the program's that no PC cell has is written, even
// where the reader's cell is the PC cell made of it. (The picker leaves the
// program's cells around its box as the terminal shows them.)
void ForgetProgramsColours() {
    for (int index = 0; index < CellCount; ++index)
        if (entry_unknown[index]) ForgetShownCell(index / ScreenColumns + 1, index % ScreenColumns + 1);
}

// The directory the user sees: that of the terminal's foreground process,
// else the shell's. Returns a descriptor of the directory to go back to.
int EnterUsersDirectory(int master, pid_t shell) {
    const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const pid_t foreground = tcgetpgrp(master);
    if (foreground > 0 && chdir(("/proc/" + std::to_string(foreground) + "/cwd").c_str()) == 0)
        return back;
    if (shell > 0 && chdir(("/proc/" + std::to_string(shell) + "/cwd").c_str()) == 0) return back;
    return back;
}

void LeaveUsersDirectory(int back) {
    if (back < 0) return;
    [[maybe_unused]] const int result = fchdir(back);
    close(back);
}

bool pop_up_mouse = false;  // the pop-up's modes include mouse reporting

// A new size, or kivopop continued after a stop, during the pop-up: the
// pop-up's modes are set again (the shell may have changed them while
// kivopop was stopped), the model is painted at the size and the presenter
// draws the pop-up's cells over it.
void OnResize() {
    int rows = 0, columns = 0;
    HostTerminalSize(rows, columns);
    SetPresenterTerminalSize(rows, columns);
    NoteResize();
    if (rows < ScreenRows || columns < ScreenColumns) return;
    std::string out;
    AppendPopUpModes(out, pop_up_mouse);
    if (TerminalSpeaksKeyboardProtocol()) out += "\x1b[=1;1u";  // kitty keyboard: Esc told apart again
    AppendModelScreen(out);
    WriteHostTerminal(out);
    // The model at the new size is not the one the pop-up started over:
    // every cell of the pop-up is written again, attributes included.
    MarkPresenterShown();
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) ForgetShownCell(row, column);
}
}  // namespace

void RunPopUpFrame(const PopUpHost& host) {
    const int back = EnterUsersDirectory(host.master, host.shell);
    const bool over_alt_screen = CursorOfModel().alt_screen || !TerminalHasAltScreen(TerminalAltScreenAnswer());
    // GNU screen would hold a lone Esc back under mouse reports: there the
    // pop-up goes without the mouse, so that one Esc closes it.
    const bool mouse = TerminalReportsMouse() && !TerminalHoldsEscapeUnderMouse();
    pop_up_mouse = mouse;
    std::string out;
    if (!over_alt_screen) out += "\x1b[?1049h";  // alternate screen, saving the cursor
    AppendPopUpModes(out, mouse);
    // Where the terminal speaks the kitty keyboard protocol, its first flag
    // tells a lone Esc (CSI 27 u) from the start of a sequence: no wait.
    const bool keyboard_protocol = TerminalSpeaksKeyboardProtocol();
    if (keyboard_protocol) out += "\x1b[>1u";  // kitty keyboard: push, disambiguate
    if (!over_alt_screen) AppendModelScreen(out);
    WriteHostTerminal(out);

    int rows = 0, columns = 0;
    HostTerminalSize(rows, columns);
    FillTextMemoryFromModel();
    PresentForTerminal();
    SetPresenterTerminalSize(rows, columns);
    MarkPresenterShown();
    ResetInput();
    SetMouseAvailable(mouse);
    InstallPopUpBackend(host);
    SetPopUpResizeHandler(OnResize);

    RunPopUp(ForgetProgramsColours);

    out.clear();
    if (keyboard_protocol) out += "\x1b[<u";  // kitty keyboard: pop, the child's flags again
    if (!over_alt_screen) {
        // The margins are set before the terminal restores the cursor, so
        // that it stays exactly where it was (a pending wrap included); a
        // program's own margins are set again after, for terminals that
        // keep margins per screen.
        AppendChildMargins(out);
        out += "\x1b[?1049l";  // normal screen back, the cursor restored
        const TerminalModes& modes = ModesOfModel();
        AppendChildModes(out, modes.scroll_top != 0 || modes.origin);
    } else {
        AppendPopUpModes(out, false);
        AppendModelScreen(out);
        AppendChildModes(out, true);
    }
    WriteHostTerminal(out);
    ResetInput();
    LeaveUsersDirectory(back);
}
