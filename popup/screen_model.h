// The model of the child's screen: every byte the child writes is fed to a
// terminal emulator (libvterm) for cells, pen and cursor, and to the host's
// own mode tracker for what the emulator does not report.
#pragma once
#include <vterm.h>

#include <cstddef>

#include "terminal_modes.h"

// A fresh model of the given size; utf8 as the terminal decodes its output.
void StartScreenModel(int rows, int columns, bool utf8);
void StopScreenModel();
// Where the child's output may be read to be fed to the model without a
// copy, and how many bytes fit there; waits while the model is a whole
// queue behind. nullptr when there is no model.
char* ScreenModelSpace(size_t& room);
// Queues output for the model; bytes read into ScreenModelSpace are taken
// where they lie.
void FeedScreenModel(const char* data, size_t size);
// Feeds bytes up to the first ground state; returns how many were fed.
size_t FeedScreenModelUntilGround(const char* data, size_t size);
// The emulator runs on the relay's thread until output costs it long to
// draw, and on a thread of its own from then on; this moves it there now.
void MoveScreenModelToItsOwnThread();
void ResizeScreenModel(int rows, int columns);
// The child's output stands between complete sequences and characters.
bool ScreenModelAtGround();

int ModelRows();
int ModelColumns();
bool ModelUtf8();
// The cell at 0-based (row, column); false outside the screen.
bool ModelCell(int row, int column, VTermScreenCell& cell);

struct ModelCursor {
    int row = 0, column = 0;  // 0-based, absolute
    bool visible = true;
    bool blink = true;
    int shape = 0;           // 0 never set, else VTERM_PROP_CURSORSHAPE_*
    bool alt_screen = false;
};
const ModelCursor& CursorOfModel();
const TerminalModes& ModesOfModel();

// The pen that the child's next characters would be written with.
struct ModelPen {
    bool bold = false, italic = false, blink = false, reverse = false, strike = false;
    int underline = 0, font = 0;
    VTermColor fg{}, bg{};
};
ModelPen PenOfModel();
