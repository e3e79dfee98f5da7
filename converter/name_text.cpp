// Names between the keyboard, the host and the screen: typed code page 437
// characters become UTF-8 bytes, and UTF-8 bytes are shown as code page 437
// characters, so that a name typed and the same name on the command line
// are the same bytes and look the same.
#include "name_text.h"

#include <cstdint>

#include "cp437.h"

std::string TypedAsHostText(const std::string& typed) {
    std::string text;
    for (char c : typed) {
        const uint8_t code = static_cast<uint8_t>(c);
        if (code < 0x80)
            text += c;
        else
            AppendCp437AsUtf8(text, code);
    }
    return text;
}

namespace {
// The UTF-8 character at text[i]: its length and code point, or length 0
// when the bytes there are not a well-formed UTF-8 character.
size_t DecodeCharacter(const std::string& text, size_t i, char32_t& ch) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < smallest[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return 0;
    return length;
}
}  // namespace

std::string HostTextOnScreen(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        const size_t length = static_cast<uint8_t>(text[i]) < 0x80 ? 0 : DecodeCharacter(text, i, ch);
        if (length == 0) {
            shown += text[i++];
            continue;
        }
        const int code = UnicodeToCp437(ch);
        shown += code > 0 ? static_cast<char>(code) : '?';
        i += length;
    }
    return shown;
}
