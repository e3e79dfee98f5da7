// libFuzzer target for kivopop's path of the child's output: the ground-state
// tracker and the mode tracker. Whatever the bytes, cutting them into two
// writes changes nothing, the safe moment found is a ground state, and the
// modes stay within the values the restore writes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "safe_moment.h"
#include "terminal_modes.h"

namespace {
bool SameModes(const TerminalModes& a, const TerminalModes& b) {
    return a.cursor_keys == b.cursor_keys && a.keypad == b.keypad && a.mouse_tracking == b.mouse_tracking &&
           a.mouse_encoding == b.mouse_encoding && a.focus_events == b.focus_events &&
           a.bracketed_paste == b.bracketed_paste && a.autowrap == b.autowrap && a.origin == b.origin &&
           a.insert == b.insert && a.reverse_screen == b.reverse_screen && a.scroll_top == b.scroll_top && a.scroll_bottom == b.scroll_bottom &&
           a.charset[0] == b.charset[0] && a.charset[1] == b.charset[1] && a.shift == b.shift &&
           a.cursor_style == b.cursor_style && a.kitty_flags == b.kitty_flags &&
           a.modify_other_keys == b.modify_other_keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const size_t cut = size > 1 ? data[0] % size : 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const size_t first = cut < length ? cut : length;

    ModeTracker whole(utf8), parts(utf8);
    whole.Resize(24);
    parts.Resize(24);
    whole.Feed(bytes, length);
    parts.Feed(bytes, first);
    parts.Feed(bytes + first, length - first);
    if (whole.AtGround() != parts.AtGround() || !SameModes(whole.Modes(), parts.Modes())) std::abort();

    const TerminalModes& modes = whole.Modes();
    if (modes.shift != 0 && modes.shift != 1) std::abort();
    if (modes.scroll_top != 0 && (modes.scroll_top < 1 || modes.scroll_top >= modes.scroll_bottom ||
                                  modes.scroll_bottom > 24))
        std::abort();

    // The safe moment found is a ground state, and none lies before it.
    SafeMomentTracker tracker(utf8), stepped(utf8);
    const size_t fed = tracker.FeedUntilGround(bytes, length);
    for (size_t i = 0; i < fed; ++i) {
        stepped.Step(static_cast<uint8_t>(bytes[i]));
        if (i + 1 < fed && stepped.AtGround()) std::abort();
    }
    if (fed < length && !tracker.AtGround()) std::abort();
    if (stepped.Now() != tracker.Now()) std::abort();
    return 0;
}
