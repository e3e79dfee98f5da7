// Number parsing and string copies of the stub's small C library: strtol
// and its kin, atoi, strdup.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Turns text into integers and copies strings onto the heap. Parse does the reading for the whole
// strto family and yields an unsigned magnitude with the sign kept apart; Signed fits that into a
// signed range. The ato functions take the signed path in base 10 without an end pointer.
bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// 99 is above every base up to 36, so any other character, the terminating zero included, ends the
// digit loop in Parse.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The digits after blanks and a sign, in base 2 to 36 (0: by prefix);
// saturates at limit with ERANGE. negative tells the sign seen.
unsigned long long Parse(const char* text, char** end, int base, unsigned long long limit, bool& negative) {
    const char* at = text;
    while (Space(*at)) ++at;
    negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    // The prefix counts only with a hex digit behind it: in "0xg" the number is the 0, and end
    // points at the x.
    if ((base == 0 || base == 16) && at[0] == '0' && (at[1] == 'x' || at[1] == 'X') && DigitValue(at[2]) < 16) {
        at += 2;
        base = 16;
    } else if (base == 0) {
        base = *at == '0' ? 8 : 10;
    }
    unsigned long long value = 0;
    bool any = false, overflow = false;
    for (int digit; (digit = DigitValue(*at)) < base; ++at) {
        any = true;
        // Tested before multiplying, so value cannot wrap. With limit 128 and base 10, 12 then 8
        // passes, as (128 - 8) / 10 is 12; 12 then 9 fails, as 119 / 10 is 11. The loop runs on
        // after an overflow to bring end past the last digit.
        if (value > (limit - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) overflow = true;
        else value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (end != nullptr) *end = const_cast<char*>(any ? at : text);
    if (overflow) {
        errno = ERANGE;
        return limit;
    }
    return value;
}

long long Signed(const char* text, char** end, int base, long long max) {
    bool negative;
    // The limit is max + 1 because the negative range reaches one further: strtoll accepts
    // -9223372036854775808, but without the minus the same digits are clamped to max below.
    const unsigned long long magnitude =
        Parse(text, end, base, static_cast<unsigned long long>(max) + 1, negative);
    if (!negative && magnitude > static_cast<unsigned long long>(max)) {
        errno = ERANGE;
        return max;
    }
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}
}  // namespace

extern "C" {
long strtol(const char* text, char** end, int base) noexcept { return Signed(text, end, base, LONG_MAX); }
long long strtoll(const char* text, char** end, int base) noexcept { return Signed(text, end, base, LLONG_MAX); }
unsigned long strtoul(const char* text, char** end, int base) noexcept {
    bool negative;
    const unsigned long long value = Parse(text, end, base, ULONG_MAX, negative);
    return negative ? 0 - value : value;
}
unsigned long long strtoull(const char* text, char** end, int base) noexcept {
    bool negative;
    const unsigned long long value = Parse(text, end, base, ULLONG_MAX, negative);
    return negative ? 0 - value : value;
}
int atoi(const char* text) noexcept { return static_cast<int>(strtol(text, nullptr, 10)); }
long atol(const char* text) noexcept { return strtol(text, nullptr, 10); }
long long atoll(const char* text) noexcept { return strtoll(text, nullptr, 10); }

char* strndup(const char* text, size_t limit) noexcept {
    // strnlen reads at most limit bytes, so text needs no terminator within them.
    const size_t length = strnlen(text, limit);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
char* strdup(const char* text) noexcept { return strndup(text, ~size_t{0}); }
}
