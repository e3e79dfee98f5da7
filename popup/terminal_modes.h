// The terminal modes a child program sets that the screen emulator does not
// report: mouse reporting and its encoding, cursor keys and keypad, paste and
// focus reports, wrap, origin, insert, the scroll region, character sets,
// cursor style and keyboard protocols. No I/O: fed with the child's output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "safe_moment.h"

struct TerminalModes {
    bool cursor_keys = false;      // DECCKM: application cursor keys
    bool keypad = false;           // DECKPAM: application keypad
    int mouse_tracking = 0;        // 0 off, or 9, 1000, 1001, 1002, 1003
    int mouse_encoding = 0;        // 0 default, or 1005, 1006, 1015, 1016
    bool focus_events = false;     // mode 1004
    bool bracketed_paste = false;  // mode 2004
    bool autowrap = true;          // DECAWM
    bool origin = false;           // DECOM
    bool insert = false;           // IRM
    bool reverse_screen = false;   // DECSCNM: the whole screen in reverse video
    int scroll_top = 0, scroll_bottom = 0;  // 1-based rows; 0, 0 = the whole screen
    char charset[2] = {'B', 'B'};  // final byte of the G0 and G1 designations
    int shift = 0;                 // 0: G0 in use (SI), 1: G1 (SO)
    int cursor_style = -1;         // DECSCUSR parameter; -1 never set
    int kitty_flags = 0;           // kitty keyboard protocol flags now in force
    int modify_other_keys = -1;    // xterm modifyOtherKeys level; -1 never set
};

class ModeTracker {
public:
    explicit ModeTracker(bool utf8 = true) : lexer_(utf8) {}
    void Feed(const char* data, size_t size);
    // Feeds bytes up to the first ground state; returns how many were fed.
    size_t FeedUntilGround(const char* data, size_t size);
    const TerminalModes& Modes() const { return modes_; }
    // The output stands between complete sequences and characters.
    bool AtGround() const { return lexer_.AtGround(); }
    // A single shift (SS2, SS3) waits for the character it applies to.
    bool ShiftPending() const { return shift_pending_; }
    // A new screen height: a scroll region that no longer fits is dropped.
    void Resize(int rows);

    // Sequences the screen model must see apart from the rest, as its
    // emulator draws for them: REP (repeat the last character drawn),
    // DECALN (fill the screen with E) and the selective erases (DECSED,
    // DECSEL), which leave protected characters. Ended() tells which one the
    // last byte fed ended, if any.
    enum class Drawing : uint8_t { None, Repeat, Align, SelectiveErase };
    Drawing Ended() const { return ended_; }
    // A REP's count as the emulator reads it (missing or 0: 1); -1 when its
    // parameters were too long to keep.
    int RepeatCount() const { return repeat_count_; }

private:
    void Step(uint8_t byte);
    void DispatchEscape(uint8_t final_byte);
    void DispatchCsi(uint8_t final_byte);
    void SetPrivateMode(int mode, bool on);
    void SaveCursor();
    void RestoreCursor();
    void SoftReset();

    SafeMomentTracker lexer_;
    TerminalModes modes_;
    // What DECSC keeps besides the cursor: character sets and origin mode.
    char saved_charset_[2] = {'B', 'B'};
    int saved_shift_ = 0;
    bool saved_origin_ = false;
    int kitty_stack_[16] = {};
    int kitty_depth_ = 0;
    int rows_ = 24;
    bool shift_pending_ = false;
    Drawing ended_ = Drawing::None;
    int repeat_count_ = 1;
    std::string sequence_;  // intermediates (ESC) or parameters (CSI) so far
    bool sequence_cut_ = false;  // bytes of it beyond what is kept
    void NoteDrawing(uint8_t final_byte);
};
