// The locale's character set from its name, and the 8-bit sets as a table
// of the bytes where Latin-9 differs from Latin-1.
#include "locale_charset.h"

#include <cstddef>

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

// Latin-9 against Latin-1: the bytes, and the character each holds instead
// (all below U+10000), as two tables with no padding between them.
constexpr uint8_t Latin9Bytes[] = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};
constexpr char16_t Latin9Points[] = {u'\u20AC', u'\u0160', u'\u0161', u'\u017D',
                                     u'\u017E', u'\u0152', u'\u0153', u'\u0178'};
static_assert(sizeof Latin9Bytes == sizeof Latin9Points / sizeof Latin9Points[0], "a character for every byte");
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
        for (std::size_t i = 0; i < sizeof Latin9Bytes; ++i)
            if (Latin9Bytes[i] == byte) return Latin9Points[i];
    return byte;
}
