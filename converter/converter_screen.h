// The converter's screen: the frame and title, the message lines below the
// title, and the closing sequence that puts back what was found at start.
#pragma once
#include <string>

// Records the screen found at start, picks the colours and clears.
void SaveScreenAndClear();
// The double frame, "KIVO" and the subtitle; leaves the cursor at row 4,
// column 3.
void DrawConverterFrame();
// Empty line, then column 3: where every message and prompt begins.
void StartMessageLine();
// A name as the message lines show it: its characters on the screen, its
// bytes in a redirected output.
std::string ShownName(const std::string& name);
// A message line written with PrintAt (the cursor stays at its start).
void ShowMessage(const std::string& text);
// A message line written with WriteLine (the cursor moves to the next row).
void WriteMessage(const std::string& text);
// "Press any key.", the wait for a key, then the screen, cursor, colour,
// drive, directory and text mode found at start are put back. Without
// wait_for_key (Esc left a question) they are put back at once.
void CloseScreen(bool wait_for_key = true);
