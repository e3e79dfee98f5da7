// The string and memory functions of the stub's small C library. The copies
// and fills use the processor's string instructions, which are both the
// shortest code and fast on current processors.
#include <cstddef>

extern "C" {
// Works on raw memory and zero-terminated strings without allocating. Copies and fills come down
// to memcpy and memset, which walk upwards and need the processor's direction flag clear; memmove
// sets it only for a backward copy. The string functions build on one another: strcmp is strncmp
// without a practical limit, the span functions ask strchr about each character, and strcat ends
// in strcpy.
void* memcpy(void* destination, const void* source, size_t count) {
    void* result = destination;
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

void* memmove(void* destination, const void* source, size_t count) {
    char* to = static_cast<char*>(destination);
    const char* from = static_cast<const char*>(source);
    // A destination below the source may overlap it, which works only because memcpy here copies
    // in ascending order. A count of 0 also leaves by this line, so count - 1 below cannot wrap.
    if (to <= from || to >= from + count) return memcpy(destination, source, count);
    // Overlapping with the destination after the source: copy backwards.
    to += count - 1;
    from += count - 1;
    // std makes the pointers step down from the last byte. cld must follow: the calling convention
    // expects the flag clear, and so do memcpy and memset.
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return destination;
}

void* memset(void* destination, int byte, size_t count) {
    void* result = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(byte) : "memory");
    return result;
}

// Bytes compare as unsigned, so 0x80 ranks above 0x7f.
int memcmp(const void* a, const void* b, size_t count) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

void* memchr(const void* memory, int byte, size_t count) {
    const unsigned char* bytes = static_cast<const unsigned char*>(memory);
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(bytes + i);
    return nullptr;
}

void* memrchr(const void* memory, int byte, size_t count) {
    const unsigned char* bytes = static_cast<const unsigned char*>(memory);
    // count is already lowered when the body uses it, so the indexes run from count - 1 to 0, and
    // a count of 0 reads nothing.
    while (count-- > 0)
        if (bytes[count] == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(bytes + count);
    return nullptr;
}

size_t strlen(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

size_t strnlen(const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

int strncmp(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y || x == '\0') return x - y;
    }
    return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, ~size_t{0}); }

// The match is tested before the end, so searching for the zero character finds the terminator.
char* strchr(const char* text, int character) {
    for (;; ++text) {
        if (*text == static_cast<char>(character)) return const_cast<char*>(text);
        if (*text == '\0') return nullptr;
    }
}

char* strrchr(const char* text, int character) {
    const char* found = nullptr;
    for (;; ++text) {
        if (*text == static_cast<char>(character)) found = text;
        if (*text == '\0') return const_cast<char*>(found);
    }
}

size_t strcspn(const char* text, const char* rejected) {
    size_t length = 0;
    while (text[length] != '\0' && strchr(rejected, text[length]) == nullptr) ++length;
    return length;
}

// The end test must come first: strchr finds a zero character in accepted too, and the loop would
// run past the terminator.
size_t strspn(const char* text, const char* accepted) {
    size_t length = 0;
    while (text[length] != '\0' && strchr(accepted, text[length]) != nullptr) ++length;
    return length;
}

char* strstr(const char* text, const char* wanted) {
    const size_t length = strlen(wanted);
    // The length test lets an empty wanted match at once, even in an empty text.
    for (; *text != '\0' || length == 0; ++text) {
        if (strncmp(text, wanted, length) == 0) return const_cast<char*>(text);
        if (*text == '\0') break;
    }
    return nullptr;
}

char* strcpy(char* destination, const char* source) {
    memcpy(destination, source, strlen(source) + 1);
    return destination;
}

// Pads with zeros up to count: "abc" with 8 gives 3 letters and 5 zeros. A source of count or more
// characters leaves no terminator.
char* strncpy(char* destination, const char* source, size_t count) {
    const size_t length = strnlen(source, count);
    memcpy(destination, source, length);
    memset(destination + length, 0, count - length);
    return destination;
}

char* strcat(char* destination, const char* source) {
    strcpy(destination + strlen(destination), source);
    return destination;
}
}
