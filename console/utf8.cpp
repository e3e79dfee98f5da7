// UTF-8 encoded and decoded in one place, for the screen, the keyboard, the
// names and the pop-up's restored screen alike.
#include "utf8.h"

void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

size_t DecodeUtf8(const uint8_t* bytes, size_t size, char32_t& point) {
    const uint8_t lead = bytes[0];
    size_t length;
    char32_t value;
    point = NotUtf8;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 1;  // a continuation byte, C0, C1 or F5-FF: no lead
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= size) return 0;
        const uint8_t next = bytes[i];
        if ((next & 0xC0) != 0x80) return i;
        // The second byte's range rules out overlong forms (E0, F0),
        // surrogates (ED) and points beyond U+10FFFF (F4).
        if (i == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) ||
                       (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F)))
            return 1;
        value = value << 6 | (next & 0x3F);
    }
    point = value;
    return length;
}
