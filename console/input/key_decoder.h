// Turns the bytes a terminal sends into key and mouse events. No I/O: the
// backend feeds bytes and the passing of time; events come out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "locale_charset.h"

struct InputEvent {
    enum class Kind { Key, Mouse };
    Kind kind = Kind::Key;
    int key = 0;  // KeyCode: character code, or minus the PC scan code
    // Mouse report (SGR): 1-based cell, button bits held after this report
    // (1 left, 2 right, 4 middle) and the bits pressed by it.
    int column = 0, row = 0;
    int buttons = 0;
    int pressed = 0;
    bool wheel = false;  // a key that stands for a wheel notch
};

// The events of some Feeds and Timeouts: a list of fixed room, so that the
// reader stub carries no growing container. One read of the input pump (at
// most 256 bytes, with an unfinished sequence before them) fits; events past
// the room are dropped.
struct InputEvents {
    static constexpr size_t Room = 320;
    InputEvent items[Room];
    size_t count = 0;

    [[gnu::noinline]] void push_back(const InputEvent& event) {
        if (count < Room) items[count++] = event;
    }
    void clear() { count = 0; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const InputEvent& operator[](size_t index) const { return items[index]; }
    const InputEvent* begin() const { return items; }
    const InputEvent* end() const { return items + count; }
};

// How characters beyond ASCII are typed: as UTF-8 (the start), or one byte
// each in the locale's 8-bit set; in an ASCII locale they are no characters.
void SetTypedCharset(LocaleCharset charset);

class KeyDecoder {
public:
    // Decodes what it can; an unfinished sequence waits for more bytes.
    void Feed(const char* data, size_t size, InputEvents& out);
    // Time passed with no input: a pending lone ESC (or unfinished
    // sequence) is given out as it stands once it is older than EscapeWaitMs.
    void Timeout(int elapsed_ms, InputEvents& out);
    bool Pending() const { return !pending_.empty(); }

    static constexpr int EscapeWaitMs = 50;

private:
    std::string pending_;
    int pending_ms_ = 0;
    int mouse_held_ = 0;  // PC button bits held, as the reports so far tell
};
