// Names between the keyboard, the host and the screen: typed code page 437
// characters become UTF-8 bytes, and UTF-8 bytes are shown as code page 437
// characters, so that a name typed and the same name on the command line
// are the same bytes and look the same.
#include "name_text.h"

#include <cstdint>

#include "cp437.h"
#include "utf8.h"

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

std::string HostTextOnScreen(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data()) + i;
        char32_t ch = 0;
        // ASCII and bytes that are no whole UTF-8 character are shown as they are.
        const size_t length = bytes[0] < 0x80 ? 0 : DecodeUtf8(bytes, text.size() - i, ch);
        if (length == 0 || ch == NotUtf8) {
            shown += text[i++];
            continue;
        }
        const int code = UnicodeToCp437(ch);
        shown += code > 0 ? static_cast<char>(code) : '?';
        i += length;
    }
    return shown;
}
