// The screen model on libvterm: a screen with both buffers, callbacks that
// keep the cursor's visibility, shape and the alternate screen, and the
// emulator's answers to queries thrown away (the real terminal answers).
// The emulator runs behind the relay: the relay reads output into the
// model's ring and the emulator takes it from there in large pieces;
// whoever looks at the model first has it catch up with everything queued.
// Plain text that scrolls the whole screen away is not drawn line by line
// (see FeedEmulator), so the emulator usually costs the relay little and
// runs on the relay's own thread, a piece at a time: a second thread alone,
// idle, makes the kernel's every read and write of a relaying process
// dearer. Output the emulator must draw (a screen painted by cursor
// movement, say) is costlier: once a piece took it long, the emulator
// moves to a thread of its own, so the relay never waits for it.
#include "screen_model.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// The ring between the relay and the emulator: one writer (the relay,
// which reads the child's output straight into it), one reader (the
// emulator, on the relay's thread or its own), each publishing how far it
// has come, so a read costs no lock and no copy; the lock is only for
// sleeping and waking the model's thread. The emulator takes what has come
// once PieceBytes (on its own thread) or InlineBytes (on the relay's) have,
// or the model is looked at: the larger a piece, the more of a long run of
// text it can skip. On its own thread the relay waits only when the model
// is a whole ring behind.
constexpr size_t PieceBytes = size_t{1} << 20;
constexpr size_t InlineBytes = size_t{2} << 20;
constexpr size_t RingBytes = size_t{4} << 20;
// Processor time a MiB may cost the emulator on the relay's thread before
// it moves to its own: the relay itself spends some 15 ms a MiB, and text
// that is skipped costs well under 1.
constexpr int64_t HeavyNanosecondsPerMiB = 2'000'000;
std::unique_ptr<char[]> ring;
std::atomic<uint64_t> written{0};  // bytes ever put into the ring
std::atomic<uint64_t> taken{0};    // bytes ever fed to the emulator from it
std::atomic<bool> model_waiting{false};  // the model's thread waits for work
std::mutex wake_lock;
std::condition_variable work_came;   // for the model's thread
std::condition_variable ring_taken;  // for those who wait on the model
bool model_stop = false;             // these two under wake_lock
bool catch_up_asked = false;         // the model is looked at: take any piece
std::thread* model_thread = nullptr;  // null while the relay's thread feeds the emulator

uint64_t Queued() { return written.load() - taken.load(); }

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
        // two wide: damage wider than that is taken for a character's (a
        // character with marks can be), which at worst repeats less.
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, at, &cell);
        if (cell.chars[0] == 0 || (width <= 2 && cell.width != width)) return 1;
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

void WriteEmulator(const char* bytes, size_t size) {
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

// How many times a REP may draw the last character again without harm, of
// `count` asked (-1: too long a count to read): the emulator draws it from
// the cursor to the row's end at most, never wrapping, and none when there
// is no character to repeat (as terminals do). Where a wide character
// would be drawn half past the screen's edge, the emulator would write
// past its row: the repeats that fit are drawn.
int SafeRepeat(int count) {
    const int width = glyph_width;
    if (width <= 0) return 0;
    if (width == 1) return count;
    if (count < 0) return 0;
    VTermState* state = vterm_obtain_state(vt);
    VTermPos at;
    vterm_state_get_cursorpos(state, &at);
    const VTermLineInfo* line = vterm_state_get_lineinfo(state, at.row);
    const int64_t columns = EmulatorColumns(model_columns);
    const int64_t row_width = line != nullptr && line->doublewidth ? columns / 2 : columns;
    const int64_t reach = int64_t{at.col} + count;
    // Past an int the emulator's end column wraps below the cursor: none drawn.
    if (reach > INT32_MAX) return count;
    const int64_t end = std::min(reach, row_width);
    if (end <= at.col) return count;
    const int64_t last = at.col + (end - 1 - at.col) / width * width;
    if (last + width <= columns) return count;
    if (columns - width < at.col) return 0;
    return static_cast<int>(((columns - width - at.col) / width + 1) * width);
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

// The model's thread: feeds what has come, up to the ring's end at a time,
// and again.
// Feeds the emulator what has come, up to the ring's end.
void FeedPiece() {
    const uint64_t from = taken.load(), to = written.load();
    const size_t at = static_cast<size_t>(from % RingBytes);
    const size_t size = static_cast<size_t>(std::min<uint64_t>(to - from, RingBytes - at));
    FeedEmulator(ring.get() + at, size);
    taken.store(from + size);
}

void RunModel() {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(wake_lock);
            // Said before looking at the ring: a relay that then adds a
            // piece sees it and wakes the thread.
            model_waiting = true;
            work_came.wait(hold, [] { return model_stop || Queued() >= PieceBytes || (catch_up_asked && Queued() > 0); });
            model_waiting = false;
            if (model_stop) return;
        }
        FeedPiece();
        std::lock_guard<std::mutex> hold(wake_lock);
        ring_taken.notify_all();
    }
}

void StartModelThread() {
    model_stop = false;
    catch_up_asked = false;
    // The thread takes no signals: they stay with the relay's thread, whose
    // handlers and wake-up pipe serve them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    model_thread = new std::thread(RunModel);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void StopModelThread() {
    if (model_thread == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        model_stop = true;
    }
    work_came.notify_one();
    model_thread->join();
    delete model_thread;
    model_thread = nullptr;
}

int64_t ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The emulator on the relay's thread: everything queued, and a thread of
// its own for what comes after, should that have cost it long.
void FeedHere() {
    const uint64_t bytes = Queued();
    const int64_t began = ThreadNanoseconds();
    while (Queued() > 0) FeedPiece();
    const int64_t spent = ThreadNanoseconds() - began;
    if (spent > static_cast<int64_t>(bytes >> 20) * HeavyNanosecondsPerMiB + HeavyNanosecondsPerMiB / 2)
        StartModelThread();
}

// The model as of everything the child wrote: has the emulator take all
// that was queued, and waits until it has. The model's thread, if any, is
// idle afterwards until more is queued, so the model may be read and
// changed here.
void CatchUp() {
    if (Queued() == 0) return;
    if (model_thread == nullptr) {
        while (Queued() > 0) FeedPiece();
        return;
    }
    std::unique_lock<std::mutex> hold(wake_lock);
    catch_up_asked = true;
    work_came.notify_one();
    ring_taken.wait(hold, [] { return Queued() == 0; });
    catch_up_asked = false;
}

// Bytes put into the ring are the emulator's: fed here once a piece has
// come, or the model's thread is woken then.
void Publish(size_t count) {
    written.store(written.load() + count);
    if (model_thread == nullptr) {
        if (Queued() >= InlineBytes) FeedHere();
        return;
    }
    if (model_waiting && Queued() >= PieceBytes) {
        std::lock_guard<std::mutex> hold(wake_lock);
        work_came.notify_one();
    }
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
    joining_probe = vterm_new(1, 8);
    vterm_set_utf8(joining_probe, 1);
    vterm_screen_reset(vterm_obtain_screen(joining_probe), 1);
    model_rows = rows;
    model_columns = columns;
    if (ring == nullptr) ring = std::make_unique_for_overwrite<char[]>(RingBytes);
    written = 0;
    taken = 0;
}

void StopScreenModel() {
    StopModelThread();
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
    if (Queued() == RingBytes && model_thread == nullptr) FeedHere();
    if (Queued() == RingBytes) {
        std::unique_lock<std::mutex> hold(wake_lock);
        work_came.notify_one();
        ring_taken.wait(hold, [] { return Queued() < RingBytes; });
    }
    const uint64_t end = written.load();
    const size_t at = static_cast<size_t>(end % RingBytes);
    room = std::min<size_t>(RingBytes - static_cast<size_t>(end - taken.load()), RingBytes - at);
    return ring.get() + at;
}

void FeedScreenModel(const char* data, size_t size) {
    while (vt != nullptr && size > 0) {
        size_t room = 0;
        char* space = ScreenModelSpace(room);
        const size_t count = std::min(size, room);
        if (space != data) std::memcpy(space, data, count);  // else read into the space
        Publish(count);
        data += count;
        size -= count;
    }
}

size_t FeedScreenModelUntilGround(const char* data, size_t size) {
    if (vt == nullptr || size == 0) return size;
    CatchUp();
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
    if (vt != nullptr && model_thread == nullptr) StartModelThread();
}

void ResizeScreenModel(int rows, int columns) {
    if (vt == nullptr || rows < 1 || columns < 1) return;
    CatchUp();
    damage_ignored = true;  // the screen redrawn is no character
    vterm_set_size(vt, rows, EmulatorColumns(columns));
    damage_ignored = false;
    modes->Resize(rows);
    model_rows = rows;
    model_columns = columns;
}

bool ScreenModelAtGround() {
    CatchUp();
    return modes == nullptr || modes->AtGround();
}

int ModelRows() { return vt != nullptr ? model_rows : 0; }

int ModelColumns() { return vt != nullptr ? model_columns : 0; }

bool ModelUtf8() { return utf8_output; }

bool ModelCell(int row, int column, VTermScreenCell& cell) {
    if (screen == nullptr || row < 0 || column < 0 || row >= ModelRows() || column >= ModelColumns())
        return false;
    CatchUp();
    return vterm_screen_get_cell(screen, VTermPos{row, column}, &cell) != 0;
}

const ModelCursor& CursorOfModel() {
    CatchUp();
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
    CatchUp();
    return modes != nullptr ? modes->Modes() : none;
}

ModelPen PenOfModel() {
    ModelPen pen;
    if (vt == nullptr) return pen;
    CatchUp();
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
