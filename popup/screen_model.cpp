// The screen model on libvterm: a screen with both buffers, callbacks that
// keep the cursor's visibility, shape and the alternate screen, and the
// emulator's answers to queries thrown away (the real terminal answers).
#include "screen_model.h"

#include <memory>

namespace {
VTerm* vt = nullptr;
VTermScreen* screen = nullptr;
VTermScreenCallbacks callbacks{};
ModelCursor cursor;
std::unique_ptr<ModeTracker> modes;
bool utf8_output = true;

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
}  // namespace

void StartScreenModel(int rows, int columns, bool utf8) {
    StopScreenModel();
    utf8_output = utf8;
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    vterm_output_set_callback(vt, DropAnswers, nullptr);
    screen = vterm_obtain_screen(vt);
    callbacks = VTermScreenCallbacks{};
    callbacks.settermprop = OnSetTermProp;
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    cursor = ModelCursor();
    modes = std::make_unique<ModeTracker>(utf8);
    modes->Resize(rows);
}

void StopScreenModel() {
    if (vt != nullptr) vterm_free(vt);
    vt = nullptr;
    screen = nullptr;
    modes.reset();
}

void FeedScreenModel(const char* data, size_t size) {
    if (vt == nullptr || size == 0) return;
    vterm_input_write(vt, data, size);
    modes->Feed(data, size);
}

size_t FeedScreenModelUntilGround(const char* data, size_t size) {
    if (vt == nullptr || size == 0) return size;
    const size_t count = modes->FeedUntilGround(data, size);
    vterm_input_write(vt, data, count);
    return count;
}

void ResizeScreenModel(int rows, int columns) {
    if (vt == nullptr || rows < 1 || columns < 1) return;
    vterm_set_size(vt, rows, columns);
    modes->Resize(rows);
}

bool ScreenModelAtGround() { return modes == nullptr || modes->AtGround(); }

int ModelRows() {
    int rows = 0, columns = 0;
    if (vt != nullptr) vterm_get_size(vt, &rows, &columns);
    return rows;
}

int ModelColumns() {
    int rows = 0, columns = 0;
    if (vt != nullptr) vterm_get_size(vt, &rows, &columns);
    return columns;
}

bool ModelUtf8() { return utf8_output; }

bool ModelCell(int row, int column, VTermScreenCell& cell) {
    if (screen == nullptr || row < 0 || column < 0 || row >= ModelRows() || column >= ModelColumns())
        return false;
    return vterm_screen_get_cell(screen, VTermPos{row, column}, &cell) != 0;
}

const ModelCursor& CursorOfModel() {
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
    return modes != nullptr ? modes->Modes() : none;
}

ModelPen PenOfModel() {
    ModelPen pen;
    if (vt == nullptr) return pen;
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
