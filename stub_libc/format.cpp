// snprintf for the stub's small C library: the conversions d i u x X c s p
// and %, with the flags - and 0, a width, a precision for s, and the length
// modifiers h, l, ll and z.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {
struct Output {
    char* buffer;
    size_t size;
    // Counts every character of the full text, including those that did not fit, because vsnprintf
    // returns it.
    size_t length;
    void Put(char c) {
        // The last byte is kept for the terminator: with size 4, "abcde" stores "abc" while length
        // reaches 5. With size 0 nothing is stored, so the buffer may be null.
        if (length + 1 < size) buffer[length] = c;
        ++length;
    }
    // A zero or negative count writes nothing, which lets Field pass width - length even when the
    // text is wider than the field.
    void Repeat(char c, int count) {
        while (count-- > 0) Put(c);
    }
};

void Field(Output& out, const char* text, int length, int width, bool left, char pad) {
    if (!left) out.Repeat(pad, width - length);
    for (int i = 0; i < length; ++i) out.Put(text[i]);
    if (left) out.Repeat(' ', width - length);
}
}  // namespace

extern "C" {
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) noexcept {
    Output out{buffer, size, 0};
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            out.Put(*at);
            continue;
        }
        bool left = false;
        char pad = ' ';
        // The flags may come in any order or be repeated. The comma with false only gives both
        // branches of the conditional the same type.
        for (++at; *at == '-' || *at == '0'; ++at) (*at == '-' ? left = true : (pad = '0', false));
        int width = 0;
        if (*at == '*') width = va_arg(arguments, int), ++at;
        else while (*at >= '0' && *at <= '9') width = width * 10 + (*at++ - '0');
        // -1 means no limit, while a point without digits means 0, so "%.s" prints nothing.
        int precision = -1;
        if (*at == '.') {
            precision = 0;
            if (*++at == '*') precision = va_arg(arguments, int), ++at;
            else while (*at >= '0' && *at <= '9') precision = precision * 10 + (*at++ - '0');
        }
        // Only l and z select a 64-bit argument. An h adds nothing, since a short is passed as an
        // int anyway.
        int longs = 0;
        while (*at == 'l' || *at == 'z' || *at == 'h') longs += *at++ != 'h';
        const char conversion = *at;
        if (conversion == '\0') break;
        if (conversion == 's' || conversion == 'c' || conversion == '%') {
            char single = '%';
            const char* text = &single;
            int length = 1;
            if (conversion == 'c') single = static_cast<char>(va_arg(arguments, int));
            if (conversion == 's') {
                text = va_arg(arguments, const char*);
                if (text == nullptr) text = "(null)";
                for (length = 0; text[length] != '\0' && (precision < 0 || length < precision);) ++length;
            }
            Field(out, text, length, width, left, ' ');
            continue;
        }
        // All integers are widened to 64 bits, the signed ones with their sign, so one test and
        // one digit loop serve every size.
        uint64_t value;
        bool negative = false;
        const bool is_signed = conversion == 'd' || conversion == 'i';
        if (conversion == 'p') value = reinterpret_cast<uintptr_t>(va_arg(arguments, void*)), longs = 1;
        else if (longs > 0) value = va_arg(arguments, uint64_t);
        else value = is_signed ? static_cast<uint64_t>(static_cast<int64_t>(va_arg(arguments, int)))
                               : va_arg(arguments, unsigned);
        // Subtracting as unsigned gives the magnitude even of the lowest 64-bit number, which has
        // no positive signed counterpart.
        if (is_signed && static_cast<int64_t>(value) < 0) negative = true, value = 0 - value;
        const unsigned base = conversion == 'x' || conversion == 'X' || conversion == 'p' ? 16 : 10;
        const char* digits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        // Enough for the 20 decimal digits of the largest 64-bit value, or 19 and a minus sign.
        char text[24];
        int length = 0;
        // Digits come out lowest first, so they fill the array from its end. The loop runs at
        // least once, so that 0 prints as "0".
        do text[sizeof text - 1 - length++] = digits[value % base];
        while ((value /= base) != 0);
        if (negative) {
            // The sign must precede the zeros: -42 with "%05d" puts out the minus, then pads to
            // width 4, giving "-0042". With blanks it joins the digits, giving "  -42" for "%5d".
            if (pad == '0' && !left) out.Put('-'), --width;
            else text[sizeof text - 1 - length++] = '-';
        }
        Field(out, text + sizeof text - length, length, width, left, left ? ' ' : pad);
    }
    // Ends the text after its last character, or in the last byte if it was cut short.
    if (size > 0) buffer[out.length < size ? out.length : size - 1] = '\0';
    return static_cast<int>(out.length);
}

int snprintf(char* buffer, size_t size, const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}
}
