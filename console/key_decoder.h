// Turns the bytes a terminal sends into key and mouse events. No I/O: the
// backend feeds bytes and the passing of time; events come out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

class KeyDecoder {
public:
    // Decodes what it can; an unfinished sequence waits for more bytes.
    void Feed(const char* data, size_t size, std::vector<InputEvent>& out);
    // Time passed with no input: a pending lone ESC (or unfinished
    // sequence) is given out as it stands once it is older than EscapeWaitMs.
    void Timeout(int elapsed_ms, std::vector<InputEvent>& out);
    bool Pending() const { return !pending_.empty(); }

    static constexpr int EscapeWaitMs = 50;

private:
    std::string pending_;
    int pending_ms_ = 0;
    int mouse_held_ = 0;  // PC button bits held, as the reports so far tell
};
