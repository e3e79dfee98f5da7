// The document reader's module-level state: colour set, mode, shift, cursor,
// markers and what was saved at start to be put back at exit.
#pragma once
#include <cstdint>
#include <string>

// Colour set, chosen at start from MonitorKind.
extern int TextColour, BarColour, MouseFgColour, MouseBgColour, StartMarkColour, EndMarkColour;
void ChooseColourSet(int monitor_kind);

extern int64_t StartOffset;  // 0 normal reading, else TopicMode from this byte
extern bool TopicMode;
// The text is a UTF-8 text (rows of characters, tabs, wide characters),
// else a PC text (code page 437 bytes).
extern bool Utf8Text;
extern int FirstColumn;  // 1..176
extern int CursorRow;    // 2..25
extern int CursorCol;    // 1..80
extern int StartPage, StartRow, EndPage, EndRow;  // page 0 = marker not set
extern int ClickToggle;                           // 0: next click sets StartMark
extern uint32_t SavedCursor;
extern int SavedScreenColour, SavedColumns, SavedRows;
extern std::string& DocumentName;    // NameField trimmed
extern std::string& PageCountText;   // PageCountField as stored
extern int DocumentHandle;
extern int32_t DelayCalibration;

// The reader's loop goes on until this is set (by QuitReader).
extern bool ReaderEnded;
// The text asked last by find, each character folded; FindLength 0 before
// the first.
constexpr int FindLimit = 40;  // the characters of the prompt's field
extern char32_t FindWhat[FindLimit];
extern int FindLength;
// The text found last, highlighted while its page is shown: page (0 for
// none), screen row, first column in the row and columns.
extern int FoundPage, FoundRow, FoundColumn, FoundLength;

// Puts every variable of the reader's state back to its start value;
// ResetReader (startup.h) puts the whole reader back.
void ResetReaderState();
