// The locale's character set from its name, and the 8-bit sets as a table
// of the bytes where Latin-9 differs from Latin-1.
#include "locale_charset.h"

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the codeset of the name (after '.', up to '@') is `wanted` once
// upper case is lowered and '-' and '_' left out: "ISO-8859-1", "iso88591".
bool CodesetIs(const char* locale, const char* wanted) {
    const char* at = locale;
    while (*at != '\0' && *at != '.') ++at;
    if (*at != '.') return false;
    ++at;
    for (; *at != '\0' && *at != '@'; ++at) {
        if (*at == '-' || *at == '_') continue;
        if (Lower(*at) != *wanted) return false;
        ++wanted;
    }
    return *wanted == '\0';
}

// Latin-9 against Latin-1: the byte and the character it holds instead.
struct Change {
    uint8_t byte;
    char32_t point;
};
constexpr Change Latin9Changes[] = {
    {0xA4, U'\u20AC'}, {0xA6, U'\u0160'}, {0xA8, U'\u0161'}, {0xB4, U'\u017D'},
    {0xB8, U'\u017E'}, {0xBC, U'\u0152'}, {0xBD, U'\u0153'}, {0xBE, U'\u0178'},
};
}  // namespace

LocaleCharset CharsetOfLocale(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* locale = lc_all;
    if (locale == nullptr || *locale == '\0') locale = lc_ctype;
    if (locale == nullptr || *locale == '\0') locale = lang;
    if (locale == nullptr) return LocaleCharset::Ascii;
    for (const char* at = locale; *at != '\0'; ++at) {
        if (Lower(at[0]) == 'u' && Lower(at[1]) == 't' && Lower(at[2]) == 'f') {
            if (at[at[3] == '-' ? 4 : 3] == '8') return LocaleCharset::Utf8;
            break;
        }
    }
    if (CodesetIs(locale, "iso88591") || CodesetIs(locale, "latin1")) return LocaleCharset::Latin1;
    if (CodesetIs(locale, "iso885915") || CodesetIs(locale, "latin9")) return LocaleCharset::Latin9;
    return LocaleCharset::Ascii;
}

char32_t EightBitCharacter(LocaleCharset charset, uint8_t byte) {
    if (byte < 0xA0 || (charset != LocaleCharset::Latin1 && charset != LocaleCharset::Latin9)) return 0;
    if (charset == LocaleCharset::Latin9)
        for (const Change& change : Latin9Changes)
            if (change.byte == byte) return change.point;
    return byte;
}
