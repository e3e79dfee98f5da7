// Text and number functions: pieces of texts, trimming (blanks and NULs),
// numbers to text without a leading blank, text to 32-bit numbers, and the
// first and last occurrence searches with 1-based positions.
#include "text.h"

#include <cstring>

namespace {
bool IsBlankOrNul(char ch) { return ch == ' ' || ch == '\0'; }

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

char UpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string Left(const std::string& text, int n) {
    if (n <= 0) return std::string();
    return text.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& text, int n) {
    if (n <= 0) return std::string();
    if (n >= Length(text)) return text;
    return text.substr(text.size() - static_cast<size_t>(n));
}

std::string Mid(const std::string& text, int start, int n) {
    if (start < 1 || start > Length(text) || n <= 0) return std::string();
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n));
}

std::string Chr(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }

int Asc(const std::string& text) { return text.empty() ? -1 : static_cast<unsigned char>(text[0]); }

// Built by resize, which the reader uses anyway, rather than by the filling
// constructor, which the reader stub would carry for these few strings alone.
std::string Blanks(int n) {
    std::string blanks;
    if (n > 0) blanks.resize(static_cast<size_t>(n), ' ');
    return blanks;
}

std::string RepeatChar(int n, const std::string& text) {
    if (n <= 0 || text.empty()) return std::string();
    return std::string(static_cast<size_t>(n), text[0]);
}

std::string UpperCase(const std::string& text) {
    std::string result = text;
    for (char& ch : result) ch = UpperChar(ch);
    return result;
}

std::string_view Trimmed(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlankOrNul(text[first])) ++first;
    size_t end = text.size();
    while (end > first && IsBlankOrNul(text[end - 1])) --end;
    return std::string_view(text.data() + first, end - first);
}

std::string Trim(const std::string& text) { return std::string(Trimmed(text)); }

std::string TrimRight(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && IsBlankOrNul(text[end - 1])) --end;
    return text.substr(0, end);
}

char* PutDecimal(char* out, uint64_t number) {
    if (number >= 10) out = PutDecimal(out, number / 10);
    *out = static_cast<char>('0' + number % 10);
    return out + 1;
}

std::string NumberText(int64_t number) {
    char digits[24];
    char* end = digits;
    if (number < 0) *end++ = '-';
    end = PutDecimal(end, number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number));
    return std::string(digits, end);
}

// "&" and a base letter start hexadecimal digits that run to the end of the
// text: digits count 0 to 9, any other character its upper-case letter value
// counted from "A" = 10. Otherwise an optional "-" and decimal digits.
int32_t TextNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    uint32_t value = 0;
    if (i < text.size() && text[i] == '&') {
        for (i += 2; i < text.size(); ++i) {
            unsigned char ch = static_cast<unsigned char>(UpperChar(text[i]));
            uint32_t digit = ch >= '0' && ch <= '9' ? ch - uint32_t{'0'} : ch - uint32_t{'A'} + 10;
            value = value * 16 + digit;
        }
        return static_cast<int32_t>(value);
    }
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0 - value;
    return static_cast<int32_t>(value);
}

int FindText(int start, const std::string& text, const std::string& pattern) {
    if (start < 1 || start > Length(text)) return 0;
    if (pattern.empty()) return start;
    size_t found = text.find(pattern, static_cast<size_t>(start - 1));
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

// The rightmost match, "?" in the pattern matching any character. With a
// limit other than -1 the match may begin no later than position limit.
int FindLast(int limit, const std::string& text, const std::string& pattern) {
    int pattern_length = Length(pattern);
    int text_length = Length(text);
    if (pattern_length == 0 || pattern_length > text_length) return 0;
    int area_end = text_length;
    if (limit != -1 && int64_t{limit} + pattern_length - 1 <= text_length) area_end = limit + pattern_length - 1;
    for (int end = area_end; end >= pattern_length; --end) {
        int begin = end - pattern_length;
        bool match = true;
        for (int k = pattern_length - 1; k >= 0 && match; --k)
            match = pattern[static_cast<size_t>(k)] == '?' ||
                    pattern[static_cast<size_t>(k)] == text[static_cast<size_t>(begin + k)];
        if (match) return begin + 1;
    }
    return 0;
}

int CompareTexts(const std::string& a, const std::string& b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
