// Turns text memory into terminal bytes. A copy of what the terminal shows
// lets each frame carry only the cells that changed; cursor moves and colour
// changes are written only when the next cell needs them.
#include "screen/presenter.h"

#include "char_width.h"
#include "cp437.h"
#include "text.h"
#include "utf8.h"
#include "input/input.h"
#include "input/mouse.h"
#include "screen/text_memory.h"

namespace {
constexpr int CellCount = ScreenRows * ScreenColumns;

// What the terminal shows in each cell, in zeroed storage: cells start as
// blanks, and blanks would cost the program file a filled array.
alignas(Cell) unsigned char shown_storage[sizeof(Cell) * CellCount];
Cell* const shown = reinterpret_cast<Cell*>(shown_storage);
// Cells whose look on the terminal no PC cell matches: written by the next
// frame whatever they hold.
uint8_t unknown[(CellCount + 7) / 8];
bool redraw_all = true;
bool monochrome = false;
int terminal_rows = ScreenRows, terminal_columns = ScreenColumns;
bool notice_shown = false;
// Where the terminal cursor is (0 = not known), the key of the attribute of
// the last SGR written (-1 = not known) and the cursor visibility shown.
int terminal_row = 0, terminal_column = 0;
int written_attribute = -1;
int visibility_shown = -1;
// Only 7-bit bytes go out (the locale is not UTF-8); line_drawing: the DEC
// line-drawing set is designated as G0 now.
bool seven_bit = false;
bool direct_colour = false;  // the terminal takes RGB colours
bool line_drawing = false;

// Terminal colour number of each PC colour 0-7 (the PC puts blue at 1,
// the terminal puts red there).
constexpr char AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int number) {
    char digits[20];
    out.append(digits, static_cast<size_t>(PutDecimal(digits, static_cast<unsigned>(number)) - digits));
}

void MoveTo(std::string& out, int row, int column) {
    out += "\x1b[";  // CUP: cursor to row;column
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
    terminal_row = row;
    terminal_column = column;
}

// Attributes that look the same share one key, so a change between them
// writes no SGR: on a monochrome display only reverse, bright and blink count.
int AttributeKey(int attribute) {
    if (!monochrome) return attribute;
    return ((attribute & 0x70) != 0 ? 0x70 : 0x07) | (attribute & 0x88);
}

// ";r;g;b" of a PC colour: each of its red, green and blue bits gives 170,
// the bright bit 85 more to all three; brown has half its green.
void AppendRgb(std::string& out, int colour) {
    for (int bit = 4; bit != 0; bit >>= 1) {
        int level = (colour & bit ? 170 : 0) + (colour & 8 ? 85 : 0);
        if (colour == 6 && bit == 2) level = 85;
        out += ';';
        AppendNumber(out, level);
    }
}

// SGR for an attribute: reset, then blink, foreground and background; on a
// monochrome display reverse, bold and blink only.
void AppendAttribute(std::string& out, int attribute) {
    int foreground = attribute & 0x0F;
    int background = attribute >> 4 & 0x07;
    bool blink = (attribute & 0x80) != 0;
    out += "\x1b[0";  // SGR: reset, further attributes follow
    if (monochrome) {
        if (background != 0) out += ";7";  // SGR 7: reverse video
        if (foreground & 0x08) out += ";1";  // SGR 1: bold
        if (blink) out += ";5";  // SGR 5: blink
    } else {
        if (blink) out += ";5";  // SGR 5: blink
        if (direct_colour) {
            out += ";38;2";  // SGR 38;2;r;g;b: foreground as RGB
            AppendRgb(out, foreground);
            out += ";48;2";  // SGR 48;2;r;g;b: background as RGB
            AppendRgb(out, background);
        } else {
            out += ';';
            // SGR 30-37 normal, 90-97 bright foreground
            AppendNumber(out, (foreground < 8 ? 30 : 90) + AnsiColour[foreground & 7]);
            out += ';';
            AppendNumber(out, 40 + AnsiColour[background]);  // SGR 40-47: background
        }
    }
    out += 'm';
    written_attribute = AttributeKey(attribute);
}

// A character as 7-bit bytes: the stand-in of its PC glyph (ASCII, or a
// piece of the DEC line-drawing set), else '?'.
void AppendSevenBit(std::string& out, char32_t character) {
    const int code = character < 0x7F ? static_cast<int>(character) : UnicodeToCp437(character);
    const int glyph = code < 0 ? '?' : Cp437SevenBit(static_cast<uint8_t>(code));
    const bool wanted = glyph >= 0x80;
    if (wanted != line_drawing) {
        out += wanted ? "\x1b(0" : "\x1b(B";  // SCS: G0 is DEC line drawing / ASCII
        line_drawing = wanted;
    }
    out += static_cast<char>(glyph & 0x7F);
}

// No cell reaches the terminal as a control: C0 controls and DEL show as
// their PC glyphs, C1 controls and what is no character as U+FFFD.
char32_t Shown(char32_t character) {
    if (character < 0x20 || character == 0x7F) return Cp437ToUnicode(static_cast<uint8_t>(character));
    if ((character >= 0x80 && character < 0xA0) || (character >= 0xD800 && character < 0xE000) ||
        character > 0x10FFFF)
        return 0xFFFD;
    return character;
}

// " one row taller", " 3 columns wider": how much the window lacks.
void AppendLack(std::string& out, int lack, const char* unit, const char* direction) {
    if (lack == 1)
        out += " one";
    else {
        out += ' ';
        AppendNumber(out, lack);
    }
    out += unit;
    if (lack != 1) out += 's';
    out += direction;
}

// What the terminal lacks and the way out, in words wrapped to its width.
void PresentNotice(std::string& out) {
    // Filled by appending, as the reader's other texts are: the document's
    // stub then carries one way of filling a string, not two.
    std::string text;
    text += "KIVO needs 80 x 25, this terminal is ";
    AppendNumber(text, terminal_columns);
    text += " x ";
    AppendNumber(text, terminal_rows);
    text += ": make the window";
    const int wider = ScreenColumns - terminal_columns, taller = ScreenRows - terminal_rows;
    if (wider > 0) AppendLack(text, wider, " column", taller > 0 ? " wider and" : " wider");
    if (taller > 0) AppendLack(text, taller, " row", " taller");
    text += ", or press Esc to leave";

    out += "\x1b[0m\x1b[2J";  // SGR 0: default attributes; ED 2: clear the whole screen
    const int size = static_cast<int>(text.size());
    const int width = terminal_columns > 0 ? terminal_columns : 1;
    int start = 0;
    for (int row = 1; start < size && row <= terminal_rows; ++row) {
        int length = size - start;
        if (length > width) {
            // Up to the last blank that fits; a word longer than the line is cut.
            int blank = start + width;
            while (blank > start && text[blank] != ' ') --blank;
            length = blank > start ? blank - start : width;
        }
        MoveTo(out, row, 1);
        out.append(text.data() + start, static_cast<size_t>(length));
        start += length;
        while (start < size && text[start] == ' ') ++start;
    }
    terminal_row = terminal_column = 0;
    notice_shown = true;
    redraw_all = true;
}

void PresentCursor(std::string& out) {
    const CursorShape& cursor = Cursor();
    int row = cursor.row < 1 ? 1 : cursor.row > ScreenRows ? ScreenRows : cursor.row;
    int column = cursor.column < 1 ? 1 : cursor.column > ScreenColumns ? ScreenColumns : cursor.column;
    if (row != terminal_row || column != terminal_column) MoveTo(out, row, column);
    int visible = CursorVisible() ? 1 : 0;
    if (visible == visibility_shown) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";  // DECTCEM: show / hide the cursor
    visibility_shown = visible;
}
}  // namespace

void PresentTo(std::string& out) {
    if (terminal_rows < ScreenRows || terminal_columns < ScreenColumns) {
        if (!notice_shown) PresentNotice(out);
        return;
    }
    bool full = redraw_all;
    if (full) {
        out += "\x1b[0m";  // SGR 0: default attributes
        out += "\x1b[2J";  // ED 2: clear the whole screen
        written_attribute = -1;
        visibility_shown = -1;
        terminal_row = terminal_column = 0;
    }
    int pointer_index = -1;
    if (MousePointerShown()) {
        int pointer_row = 0, pointer_column = 0;
        MousePointerCell(pointer_row, pointer_column);
        if (pointer_row >= 1 && pointer_row <= ScreenRows && pointer_column >= 1 && pointer_column <= ScreenColumns)
            pointer_index = (pointer_row - 1) * ScreenColumns + (pointer_column - 1);
    }
    const Cell* memory = TextMemory();
    for (int index = 0; index < CellCount; ++index) {
        const int column = index % ScreenColumns + 1;
        Cell value = memory[index];
        const bool right = value.character == WideCharacterRight;
        // A wide character: its first cell, with a second cell to its right
        // on the same row. Both are written as one character in the first
        // cell's attribute (as "??" in 7-bit); a second cell without its
        // first is a blank, and so is a wide or zero-width character with no
        // room of its own.
        const bool wide = !right && column < ScreenColumns &&
                          memory[index + 1].character == WideCharacterRight &&
                          CharacterWidth(value.character) == 2;
        if (right) {
            const bool after_wide =
                column > 1 && memory[index - 1].character != WideCharacterRight &&
                CharacterWidth(memory[index - 1].character) == 2;
            if (after_wide && !seven_bit) continue;  // written with its first cell
            value.character = after_wide ? '?' : ' ';
        } else if (!wide && !SurelyNarrow(value.character) && CharacterWidth(value.character) != 1) {
            value.character = ' ';
        }
        const int cells = wide && !seven_bit ? 2 : 1;
        if (index == pointer_index || (cells == 2 && index + 1 == pointer_index)) {
            // On a monochrome display the pointer turns reverse video to normal
            // and normal to reverse, so that it shows on the command bar too.
            int attribute = value.attribute;
            if (monochrome)
                attribute ^= (attribute & 0x70) != 0 ? attribute & 0x70 : 0x70;
            else
                attribute = MousePointerApply(static_cast<uint16_t>(attribute << 8)) >> 8;
            value.attribute = static_cast<uint8_t>(attribute);
        }
        const bool same = shown[index].character == value.character &&
                          shown[index].attribute == value.attribute && shown[index].mark == value.mark &&
                          (column == ScreenColumns ||
                           (shown[index + 1].character == WideCharacterRight) == (cells == 2));
        const uint8_t unknown_bit = static_cast<uint8_t>(1u << (index & 7));
        if (!full && same && (unknown[index >> 3] & unknown_bit) == 0) continue;
        unknown[index >> 3] &= static_cast<uint8_t>(~unknown_bit);
        const int row = index / ScreenColumns + 1;
        if (row != terminal_row || column != terminal_column) MoveTo(out, row, column);
        if (AttributeKey(value.attribute) != written_attribute) AppendAttribute(out, value.attribute);
        if (seven_bit) {
            AppendSevenBit(out, value.character);
        } else {
            AppendUtf8(out, Shown(value.character));
            if (value.mark != 0) AppendUtf8(out, value.mark);
        }
        shown[index] = value;
        if (cells == 2) shown[index + 1] = Cell{WideCharacterRight, value.attribute};
        // After the last column the terminal's cursor position depends on
        // its wrapping rules, and after a character whose width terminals
        // may count otherwise, on their tables: the next cell moves there
        // explicitly.
        if (column + cells > ScreenColumns ||
            (!seven_bit && (cells == 2 || value.mark != 0 || !SurelyNarrow(value.character))))
            terminal_row = terminal_column = 0;
        else
            terminal_column += cells;
    }
    if (line_drawing) out += "\x1b(B";  // SCS: G0 is ASCII again, as every frame ends
    line_drawing = false;
    PresentCursor(out);
    redraw_all = false;
    notice_shown = false;
}

void InvalidatePresenter() { redraw_all = true; }

void ForgetShownCell(int row, int column) {
    const int index = (row - 1) * ScreenColumns + (column - 1);
    if (index >= 0 && index < CellCount) unknown[index >> 3] |= static_cast<uint8_t>(1u << (index & 7));
}

void MarkPresenterShown() {
    const Cell* memory = TextMemory();
    for (int index = 0; index < CellCount; ++index) shown[index] = memory[index];
    for (uint8_t& bits : unknown) bits = 0;
    redraw_all = false;
    notice_shown = false;
    written_attribute = -1;
    visibility_shown = -1;
    terminal_row = terminal_column = 0;
    line_drawing = false;
}

void SetPresenterMonochrome(bool is_monochrome) {
    if (monochrome == is_monochrome) return;
    monochrome = is_monochrome;
    redraw_all = true;
}

void SetPresenterDirectColour(bool is_direct) {
    if (direct_colour == is_direct) return;
    direct_colour = is_direct;
    redraw_all = true;
}

bool PresenterShowsNotice() { return terminal_rows < ScreenRows || terminal_columns < ScreenColumns; }

void SetPresenterSevenBit(bool is_seven_bit) {
    if (seven_bit == is_seven_bit) return;
    seven_bit = is_seven_bit;
    redraw_all = true;
}

void SetPresenterTerminalSize(int rows, int columns) {
    if (rows == terminal_rows && columns == terminal_columns) return;
    terminal_rows = rows;
    terminal_columns = columns;
    SetOnlyEscapeTaken(PresenterShowsNotice());
    redraw_all = true;
    notice_shown = false;
}
