// Drawing and cursor operations on text memory. Positions are 1-based; the
// colour 255 keeps the attributes of the cells written (PrintAt, ClearRect,
// DrawBox). Texts are code page 437 bytes, each written as its glyph. None
// of them moves the cursor unless its name says so.
#pragma once
#include <cstdint>
#include <string_view>

#include "screen/text_memory.h"

constexpr int Keep = -32768;  // a SetCursor argument left out
constexpr int ActivePage = -1;

void PrintAt(std::string_view text, int colour, int page = ActivePage);
void WriteAt(std::string_view text, int row, int column, int colour);
void ClearRect(int top, int left, int bottom, int right, int colour, int page = ActivePage);
void DrawBox(int top, int left, int bottom, int right, int style, int colour, int page = ActivePage);
void ClearScreen();
int GetScreenColour();
void SetScreenColour(int colour);

void SetCursor(int row = Keep, int column = Keep, int visible = Keep, int start = Keep, int end = Keep);
uint32_t GetCursorState();
void SetCursorState(uint32_t state);
int GetCursorRow();
int GetCursorColumn();
int ReadCell(int row, int column, int want_attribute);
// count characters (Unicode values, WideCharacterRight for the second cell
// of a wide one) into the cells of one row from column on, in colour.
void WriteCells(int row, int column, const char32_t* characters, int count, int colour);
// The attribute of one cell, its character kept.
void RecolourCell(int row, int column, int colour);

// Returns false (and changes nothing) for an unsupported combination.
bool SetTextMode(int columns, int rows);
void GetVideoState(int& mode, int& page, int& page_bytes, int& rows, int& columns);
int GetMonitorKind();

// Buffer of (bottom-top+1) * (right-left+1) cells.
void SaveRegion(int top, int left, int bottom, int right, Cell* buffer);
void RestoreRegion(int top, int left, int bottom, int right, const Cell* buffer);
