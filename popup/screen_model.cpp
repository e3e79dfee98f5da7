// The screen model on libvterm: a screen with both buffers, callbacks that
// keep the cursor's visibility, shape and the alternate screen, and the
// emulator's answers to queries thrown away (the real terminal answers).
// The emulator runs behind the relay, fed from the model's queue
// (model_queue.h); whoever looks at the model first has it catch up with
// everything queued. Plain text that scrolls the whole screen away is not
// drawn line by line (see FeedEmulator).
#include "screen_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ignored_strings.h"
#include "model_queue.h"
#include "plain_run.h"

namespace {
VTerm* vt = nullptr;
VTermScreen* screen = nullptr;
VTermScreenCallbacks callbacks{};
ModelCursor cursor;
std::unique_ptr<ModeTracker> modes;
bool utf8_output = true;
int model_rows = 0, model_columns = 0;  // changed only while the model is idle
// The emulator is four columns wide at least: it would write a character
// wider than its screen past its row, and a wide character takes two, a
// wide mark after a character cut short three (see WriteEmulatorMarksApart).
int EmulatorColumns(int columns) { return std::max(columns, 4); }

int OnSetTermProp(VTermProp prop, VTermValue* value, void*) {
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: cursor.visible = value->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: cursor.blink = value->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE: cursor.shape = value->number; break;
    case VTERM_PROP_ALTSCREEN: cursor.alt_screen = value->boolean != 0; break;
    default: break;
    }
    return 1;
}

void DropAnswers(const char*, size_t, void*) {}

// What the emulator keeps of the last character it drew, for REP, which
// draws it again: its width. 0 before any and for a combining mark that
// joined nothing (REP would then loop forever), -1 for a C1 control's code
// point. The emulator reports no such thing: it is learnt from the damage
// it reports, as a character is drawn at the cursor and damages the cells
// it covers there. What else damages a row at the cursor (an erase, which
// leaves no character, or a row's cells moved, reported as moves) is told
// apart; DECALN and the selective erases are fed with the damage ignored.
int glyph_width = 0;
bool damage_ignored = false;

int OnDamage(VTermRect rect, void*) {
    if (damage_ignored || rect.end_row != rect.start_row + 1) return 1;
    const int width = rect.end_col - rect.start_col;
    if (width == glyph_width) return 1;  // nothing learnt
    VTermPos at;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &at);
    if (at.row != rect.start_row || at.col != rect.start_col) return 1;
    if (width >= 1) {
        // Erased, or a character of another width there. A cell is at most
        // two wide: wider damage (a row's, or a character with a wide mark
        // after one cut short) is taken as leaving nothing to repeat, which
        // at worst repeats less.
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, at, &cell);
        if (cell.chars[0] == 0) return 1;
        if (width > 2) {
            glyph_width = 0;
            return 1;
        }
        if (cell.width != width) return 1;
    }
    glyph_width = width;
    return 1;
}

// Moves are taken as done: the emulator reports no damage for them.
int OnMoveRect(VTermRect, VTermRect, void*) { return 1; }

// Gives the emulator bytes in pieces of at most 64 KiB: it keeps a run of
// text on its stack, four bytes a character, so a run of megabytes in one
// call would overflow the stack.
void WriteEmulatorPieces(const char* bytes, size_t size) {
    constexpr size_t Most = size_t{1} << 16;
    for (size_t at = 0; at < size; at += Most) vterm_input_write(vt, bytes + at, size - at < Most ? size - at : Most);
}

// The combining marks that the emulator counts two columns wide: U+302A to
// U+302F (E3 80 AA-AF) and U+3099, U+309A (E3 82 99-9A).
bool WideMarkAt(const char* bytes, size_t at, size_t size) {
    if (size - at < 3 || bytes[at] != '\xe3') return false;
    const auto second = static_cast<unsigned char>(bytes[at + 1]), third = static_cast<unsigned char>(bytes[at + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAF) || (second == 0x82 && (third == 0x99 || third == 0x9A));
}

// The emulator adds the widths of a character's marks given with it in one
// write: enough of these marks would make a character wider than the
// screen, which it writes past its row. Each comes in a write of its own,
// so the emulator joins it to the character before it without widening
// it, as terminals draw it.
void WriteEmulatorMarksApart(const char* bytes, size_t size) {
    size_t from = 0;
    for (size_t at = 0; at < size;) {
        const void* lead = std::memchr(bytes + at, 0xE3, size - at);
        if (lead == nullptr) break;
        const size_t index = static_cast<size_t>(static_cast<const char*>(lead) - bytes);
        if (index > from && WideMarkAt(bytes, index, size)) {
            WriteEmulatorPieces(bytes + from, index - from);
            from = index;
        }
        at = index + 1;
    }
    WriteEmulatorPieces(bytes + from, size - from);
}

// Where the terminal decodes UTF-8, a C1 control's code point (U+0080 to
// U+009F, C2 80 to C2 9F) is no character: the emulator would draw it a
// column wide and move the cursor a column back, to before the row's start
// from the first column, where an erase or an insertion then writes outside
// the screen. The emulator gets none of them, as terminals draw none; a C2
// at the end of what is given waits for the byte after it.
bool lead_c2_held = false;

bool C1Continuation(char byte) { return static_cast<unsigned char>(byte) >= 0x80 && static_cast<unsigned char>(byte) < 0xA0; }

void WriteEmulatorWithoutC1CodePoints(const char* bytes, size_t size) {
    if (!utf8_output) {
        WriteEmulatorPieces(bytes, size);
        return;
    }
    size_t from = 0;
    if (lead_c2_held && size > 0) {
        lead_c2_held = false;
        if (C1Continuation(bytes[0]))
            from = 1;
        else
            WriteEmulatorPieces("\xc2", 1);
    }
    for (size_t at = from; at < size;) {
        const void* lead = std::memchr(bytes + at, 0xC2, size - at);
        if (lead == nullptr) break;
        const size_t index = static_cast<size_t>(static_cast<const char*>(lead) - bytes);
        if (index + 1 == size) {
            WriteEmulatorMarksApart(bytes + from, index - from);
            lead_c2_held = true;
            return;
        }
        if (C1Continuation(bytes[index + 1])) {
            WriteEmulatorMarksApart(bytes + from, index - from);
            from = index + 2;
        }
        at = index + 1;
    }
    WriteEmulatorMarksApart(bytes + from, size - from);
}

// Everything the emulator gets goes through here: without the strings
// terminals ignore, which it would draw.
std::unique_ptr<IgnoredStrings> ignored_strings;

void WriteEmulator(const char* bytes, size_t size) { ignored_strings->Pass(bytes, size, WriteEmulatorWithoutC1CodePoints); }

// How many times a REP may draw the last character again without harm, of
// `count` asked (-1: too long a count to read): the emulator draws it from
// the cursor to the row's end at most, never wrapping, and none when there
// is no character to repeat (as terminals do). A count past the screen's
// width is given as its width: the emulator's end column would overflow an
// int. Where a wide character would be drawn half past the screen's edge,
// the emulator would write past its row: the repeats that fit are drawn.
int SafeRepeat(int count) {
    const int width = glyph_width;
    if (width <= 0) return 0;
    const int columns = EmulatorColumns(model_columns);
    if (count < 0 || count > columns) count = columns;
    if (width == 1) return count;
    VTermState* state = vterm_obtain_state(vt);
    VTermPos at;
    vterm_state_get_cursorpos(state, &at);
    const VTermLineInfo* line = vterm_state_get_lineinfo(state, at.row);
    const int row_width = line != nullptr && line->doublewidth ? columns / 2 : columns;
    const int end = std::min(at.col + count, row_width);
    if (end <= at.col) return count;
    const int last = at.col + (end - 1 - at.col) / width * width;
    if (last + width <= columns) return count;
    if (columns - width < at.col) return 0;
    return ((columns - width - at.col) / width + 1) * width;
}

// The emulator gets the final byte of a sequence the mode tracker tells
// apart (the rest of it was given before): a REP only as it may be drawn
// (CAN, which the emulator takes as the sequence cancelled, in place of
// one that may not), DECALN and the selective erases with their damage not
// taken for characters.
void WriteDrawingEnd(ModeTracker::Drawing drawing, char final_byte) {
    if (drawing == ModeTracker::Drawing::Repeat) {
        const int count = modes->RepeatCount();
        const int safe = SafeRepeat(count);
        if (safe == count) {
            WriteEmulator(&final_byte, 1);
            return;
        }
        WriteEmulator("\x18", 1);  // CAN
        if (safe > 0) {
            const std::string repeat = "\x1b[" + std::to_string(safe) + "b";
            WriteEmulator(repeat.data(), repeat.size());
        }
        return;
    }
    damage_ignored = true;
    WriteEmulator(&final_byte, 1);
    damage_ignored = false;
}

// Whether the UTF-8 character at `at` takes a cell of its own, as the
// emulator itself decides: drawn after a letter on a scratch row, a mark
// that joins the letter shares its cell. ASCII always stands alone.
VTerm* joining_probe = nullptr;
bool StandsAloneInEmulator(const char* bytes, size_t at, size_t end) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) return true;
    const size_t length = Utf8CharLength(bytes, at, end);
    if (length == 0) return false;
    // A C1 control's code point is not drawn (see WriteEmulator): what
    // follows it stands in its place, untold.
    if (length == 2 && static_cast<unsigned char>(bytes[at]) == 0xC2 && C1Continuation(bytes[at + 1])) return false;
    constexpr char Letter[] = "\x1b[H\x1b[2Ka";  // CUP home, EL: the row, then a letter
    vterm_input_write(joining_probe, Letter, sizeof Letter - 1);
    vterm_input_write(joining_probe, bytes + at, length);
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(joining_probe), VTermPos{0, 0}, &cell);
    return cell.chars[1] == 0;
}

// Gives the emulator and the mode tracker what is pending. In a long run of
// plain text (colours and line erasing included, and UTF-8 characters where
// the terminal decodes UTF-8) over the whole screen, only the part that
// stays visible is drawn: instead of the part before it the emulator gets
// its colour changes and the cursor on the bottom row, and the rest scrolls
// everything older away, as it would have. A run never starts where a
// single shift (SS2, SS3) waits for the character it applies to.
void FeedEmulator(const char* bytes, size_t size) {
    const int rows = model_rows;
    size_t fed = 0, at = 0;
    while (at < size) {
        const PlainRun run = modes->AtGround() && !modes->ShiftPending() ? FindPlainRun(bytes, at, size, utf8_output)
                                                                         : PlainRun{at, at};
        const size_t end = run.end;
        if (end == at) {
            modes->Feed(bytes + at, 1);
            if (modes->Ended() != ModeTracker::Drawing::None) {
                WriteEmulator(bytes + fed, at - fed);
                WriteDrawingEnd(modes->Ended(), bytes[at]);
                fed = at + 1;
            }
            ++at;
            continue;
        }
        const TerminalModes& now = modes->Modes();
        if (now.scroll_top == 0 && !now.origin) {
            const size_t skip = SkipPoint(bytes, at, end, rows, StandsAloneInEmulator);
            if (skip > at) {
                WriteEmulator(bytes + fed, at - fed);
                // The cursor first: a move ends any sequence the emulator
                // may hold that the tracker took for finished.
                const std::string bottom = "\x1b[" + std::to_string(rows) + ";1H";  // CUP: bottom row
                WriteEmulator(bottom.data(), bottom.size());
                // The emulator's UTF-8 decoder keeps a character cut short
                // before the run until a new one begins: one that began in
                // the text skipped had it begin afresh, so a character
                // drawn (and scrolled away with the rest) does too.
                if (run.first_utf8 < skip) WriteEmulator("\xc2\xa0", 2);  // U+00A0
                const std::string pen = PenOfRun(bytes, at, skip);
                WriteEmulator(pen.data(), pen.size());
                WriteEmulator(bottom.data(), bottom.size());
                fed = skip;
            }
        }
        // The mode tracker is not fed the run: it sets no mode and ends in
        // the ground state it began in.
        at = end;
    }
    WriteEmulator(bytes + fed, size - fed);
}


}  // namespace

void StartScreenModel(int rows, int columns, bool utf8) {
    StopScreenModel();
    utf8_output = utf8;
    vt = vterm_new(rows, EmulatorColumns(columns));
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    vterm_output_set_callback(vt, DropAnswers, nullptr);
    screen = vterm_obtain_screen(vt);
    callbacks = VTermScreenCallbacks{};
    callbacks.settermprop = OnSetTermProp;
    callbacks.damage = OnDamage;
    callbacks.moverect = OnMoveRect;
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    cursor = ModelCursor();
    glyph_width = 0;
    lead_c2_held = false;
    modes = std::make_unique<ModeTracker>(utf8);
    modes->Resize(rows);
    ignored_strings = std::make_unique<IgnoredStrings>(utf8);
    joining_probe = vterm_new(1, 8);
    vterm_set_utf8(joining_probe, 1);
    vterm_screen_reset(vterm_obtain_screen(joining_probe), 1);
    model_rows = rows;
    model_columns = columns;
    StartModelQueue(FeedEmulator);
}

void StopScreenModel() {
    StopModelQueue();
    if (vt != nullptr) vterm_free(vt);
    vt = nullptr;
    if (joining_probe != nullptr) vterm_free(joining_probe);
    joining_probe = nullptr;
    screen = nullptr;
    modes.reset();
}

char* ScreenModelSpace(size_t& room) {
    room = 0;
    if (vt == nullptr) return nullptr;
    return ModelQueueSpace(room);
}

void FeedScreenModel(const char* data, size_t size) {
    while (vt != nullptr && size > 0) {
        size_t room = 0;
        char* space = ScreenModelSpace(room);
        const size_t count = std::min(size, room);
        if (space != data) std::memcpy(space, data, count);  // else read into the space
        QueueModelOutput(count);
        data += count;
        size -= count;
    }
}

size_t FeedScreenModelUntilGround(const char* data, size_t size) {
    if (vt == nullptr || size == 0) return size;
    CatchUpModelQueue();
    const size_t count = modes->FeedUntilGround(data, size);
    if (modes->Ended() == ModeTracker::Drawing::None) {
        WriteEmulator(data, count);
    } else {
        WriteEmulator(data, count - 1);
        WriteDrawingEnd(modes->Ended(), data[count - 1]);
    }
    return count;
}

void MoveScreenModelToItsOwnThread() {
    if (vt != nullptr) MoveModelQueueToItsOwnThread();
}

void ResizeScreenModel(int rows, int columns) {
    if (vt == nullptr || rows < 1 || columns < 1) return;
    CatchUpModelQueue();
    damage_ignored = true;  // the screen redrawn is no character
    vterm_set_size(vt, rows, EmulatorColumns(columns));
    damage_ignored = false;
    modes->Resize(rows);
    model_rows = rows;
    model_columns = columns;
}

bool ScreenModelAtGround() {
    CatchUpModelQueue();
    return modes == nullptr || modes->AtGround();
}

int ModelRows() { return vt != nullptr ? model_rows : 0; }

int ModelColumns() { return vt != nullptr ? model_columns : 0; }

bool ModelUtf8() { return utf8_output; }

bool ModelCell(int row, int column, VTermScreenCell& cell) {
    if (screen == nullptr || row < 0 || column < 0 || row >= ModelRows() || column >= ModelColumns())
        return false;
    CatchUpModelQueue();
    return vterm_screen_get_cell(screen, VTermPos{row, column}, &cell) != 0;
}

const ModelCursor& CursorOfModel() {
    CatchUpModelQueue();
    if (vt != nullptr) {
        VTermPos position;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
        cursor.row = position.row;
        cursor.column = position.col;
    }
    return cursor;
}

const TerminalModes& ModesOfModel() {
    static const TerminalModes none;
    CatchUpModelQueue();
    return modes != nullptr ? modes->Modes() : none;
}

ModelPen PenOfModel() {
    ModelPen pen;
    if (vt == nullptr) return pen;
    CatchUpModelQueue();
    VTermState* state = vterm_obtain_state(vt);
    VTermValue value;
    if (vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value)) pen.bold = value.boolean != 0;
    if (vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &value)) pen.italic = value.boolean != 0;
    if (vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value)) pen.blink = value.boolean != 0;
    if (vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value)) pen.reverse = value.boolean != 0;
    if (vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &value)) pen.strike = value.boolean != 0;
    if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value)) pen.underline = value.number;
    if (vterm_state_get_penattr(state, VTERM_ATTR_FONT, &value)) pen.font = value.number;
    if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value)) pen.fg = value.color;
    if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value)) pen.bg = value.color;
    return pen;
}
