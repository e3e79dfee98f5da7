// The character set of the user's locale, by its name (LC_ALL, else
// LC_CTYPE, else LANG), which says what the terminal sends and shows even
// where the C library lacks the locale; and the characters of the 8-bit
// sets. No I/O.
#pragma once
#include <cstdint>

enum class LocaleCharset {
    Ascii,   // C, POSIX and every set not named below: 7-bit characters only
    Utf8,    // a name with UTF-8 (or utf8) in it
    Latin1,  // ISO-8859-1
    Latin9,  // ISO-8859-15: Latin-1 with the euro sign and eight letters changed
};

// nullptr: the variable is not set.
LocaleCharset CharsetOfLocale(const char* lc_all, const char* lc_ctype, const char* lang);

// The point a byte 0x80-0xFF stands for in an 8-bit set; 0 when it is no
// character there (in ASCII and UTF-8, and the C1 controls 0x80-0x9F).
char32_t EightBitCharacter(LocaleCharset charset, uint8_t byte);
