// The terminal's features from the environment: TERM by its prefixes and
// variants, NO_COLOR, COLORTERM, TMUX, and the C library's rule for the
// locale's character set.
#include "backends/terminal_features.h"

#include <cstdlib>
#include <cstring>

#include "input/key_decoder.h"
#include "screen/presenter.h"

namespace {
bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

int TerminalMonitorKind() {
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && *no_color != '\0') return 1;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return 1;
    // Terminals without colours: the DEC video terminals, and "-mono" or
    // "-m" variants of the others.
    if (StartsWith(term, "vt") && term[2] >= '0' && term[2] <= '9') return 1;
    if (std::strstr(term, "-mono") != nullptr) return 1;
    const size_t length = std::strlen(term);
    if (length > 2 && std::strcmp(term + length - 2, "-m") == 0) return 1;
    return 7;
}

bool TerminalReportsMouse() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return false;
    static const char prefixes[] =
        "xterm\0screen\0tmux\0rxvt\0alacritty\0kitty\0foot\0vte\0gnome\0konsole\0st\0";
    for (const char* prefix = prefixes; *prefix != '\0'; prefix += std::strlen(prefix) + 1)
        if (StartsWith(term, prefix)) return true;
    return false;
}

bool TerminalDirectColour() {
    const char* colorterm = std::getenv("COLORTERM");
    return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

LocaleCharset TerminalCharset() {
    return CharsetOfLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool TerminalDecodesUtf8() { return TerminalCharset() == LocaleCharset::Utf8; }

bool TerminalHasAltScreen(int answer) {
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strncmp(term, "linux", 5) == 0) return false;
    if (answer >= 0) return answer == 1;
    return term == nullptr || std::strncmp(term, "screen", 6) != 0 || std::getenv("TMUX") != nullptr;
}

bool TerminalHoldsEscapeUnderMouse() {
    if (std::getenv("TMUX") != nullptr) return false;  // tmux is the terminal, inside screen or not
    const char* sty = std::getenv("STY");
    if (sty != nullptr && *sty != '\0') return true;
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strncmp(term, "screen", 6) == 0;
}

void PresentForTerminal() {
    SetPresenterMonochrome(TerminalMonitorKind() == 1);
    // In a locale that is not UTF-8 the terminal takes 7-bit bytes only;
    // what is typed comes in the locale's set.
    const LocaleCharset charset = TerminalCharset();
    SetPresenterSevenBit(charset != LocaleCharset::Utf8);
    SetTypedCharset(charset);
    // Direct colour: the PC colours as exact RGB.
    SetPresenterDirectColour(TerminalDirectColour());
}
