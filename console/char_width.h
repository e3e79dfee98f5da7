// How many columns a character takes on a terminal: 2 for east-asian wide
// characters and emoji, 0 for combining marks and other zero-width marks,
// which join the character before them, 1 for every other. A compact table
// of ranges, no I/O.
#pragma once

// The character of the second column of a wide character (beyond Unicode):
// the first column holds the character itself.
constexpr char32_t WideCharacterRight = 0x110000;

int CharacterWidth(char32_t character);
// True when every terminal puts the cursor one column on after this
// character, whatever its tables: the presenter need not place it again.
bool SurelyNarrow(char32_t character);
