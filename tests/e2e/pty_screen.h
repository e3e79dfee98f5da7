// Runs a built program in a real pseudo-terminal and reads its screen back
// through a terminal emulator (libvterm): keys in, cells out.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct ScreenCell {
    std::u32string text;  // the character(s) of the cell, U"" for an empty cell
    int fg = 7, bg = 0;   // PC colour numbers (0 black, 1 blue, ... 15 white)
    bool reverse = false, bold = false, blink = false, underline = false;
    unsigned fg_rgb = 0, bg_rgb = 0;  // the colours as 0xRRGGBB, as the emulator shows them
    int Attribute() const { return (blink ? 128 : 0) | (bg << 4) | fg; }
};

struct PtyOptions {
    std::vector<std::string> argv;           // argv[0] is the program's path
    std::map<std::string, std::string> env;  // added to a clean TERM=xterm-256color LANG=C.UTF-8 env
    std::vector<std::string> unset_env;      // removed from it
    std::string cwd;                         // "" = current
    int rows = 25, columns = 80;
    std::string stdin_file;                  // "" = the terminal
    bool close_stdin = false;                // started with descriptor 0 closed
    std::string stdout_file;                 // "" = the terminal
    std::string stderr_file;                 // "" = the terminal
    // false: the emulator's answers to the program's questions are not
    // sent (a terminal that answers nothing, or one whose answers the test
    // sends itself).
    bool answers = true;
    // true: the emulator is kept from what libvterm loops forever on or
    // writes outside its screen for, as a terminal draws none of it: it
    // gets no REP (CSI Ps b), no C1 control's code point in UTF-8 (drawn a
    // column back), and the combining marks it counts two columns wide
    // each in a write of its own (else it adds their widths up); and, as
    // terminals ignore them and libvterm draws their text, no SOS, PM or
    // APC string (ESC X, ESC ^, ESC _, up to ESC \, CAN or SUB).
    bool guarded = false;
};

// How long a test waits for a screen, an exit or a cursor by default: long
// enough for a slow, loaded machine; a fault still fails, only later.
inline constexpr std::chrono::milliseconds ScreenDeadline{10000};

class PtyScreen {
public:
    explicit PtyScreen(const PtyOptions& options);
    ~PtyScreen();  // kills the child if still running

    void Send(const std::string& bytes);
    // A left/right click at a 1-based cell, as xterm sends it in SGR mode
    // (button 0 left, 2 right): press, then release.
    void Click(int row, int column, int button = 0);
    void Press(int row, int column, int button = 0);
    void Release(int row, int column, int button = 0);
    // Keys, pastes and clicks encoded by the emulator for the modes the
    // program has set (cursor keys, paste marks, mouse mode and encoding),
    // as a terminal would send them. key: a VTermKey, modifiers: VTermModifier.
    void SendKey(int key, int modifiers = 0);
    void SendPaste(const std::string& text);
    void SendClick(int row, int column, int button = 1);

    // Reads output until pred() holds or the deadline passes; returns pred().
    // A frame can reach the terminal in several reads: wait for every cell
    // and for the cursor a test then looks at, not for one of them.
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds deadline = ScreenDeadline);
    bool WaitForText(int row, int column, const std::string& utf8,
                     std::chrono::milliseconds deadline = ScreenDeadline);
    // The whole row, trailing blanks included.
    bool WaitForRow(int row, const std::string& utf8, std::chrono::milliseconds deadline = ScreenDeadline);
    // The cursor at a 1-based cell.
    bool WaitForCursor(int row, int column, std::chrono::milliseconds deadline = ScreenDeadline);
    // Waits for the child to end, then for the last of its output (until
    // every holder of the terminal has closed it, within the deadline);
    // returns its exit status, or -1 on timeout.
    int WaitExit(std::chrono::milliseconds deadline = ScreenDeadline);
    bool Exited() const;
    int Pid() const;  // the child's process id
    // Changes the window size (the child gets SIGWINCH) and the emulator's.
    void Resize(int rows, int columns);
    // Sends a signal to the child's process group.
    void Signal(int signal_number);
    // Sends a signal to the child alone, as kill(1) of its process id does.
    void SignalChildOnly(int signal_number);
    // Closes the terminal, as a window closed or a connection lost: the
    // child's reads and writes on it fail from then on, and the screen
    // stays as it was last shown.
    void CloseTerminal();

    ScreenCell Cell(int row, int column) const;  // 1-based
    std::string RowText(int row) const;          // UTF-8 of the whole row, trailing blanks kept
    std::string Text(int row, int column, int length) const;
    int CursorRow() const;
    int CursorColumn() const;
    bool CursorVisible() const;
    bool AltScreen() const;
    bool MouseReporting() const;  // a mouse mode is on
    int MouseMode() const;        // VTERM_PROP_MOUSE_*: 0 none, 1 click, 2 drag, 3 move
    // Every cell exactly (characters, width, attributes, colours as set),
    // the cursor and its visibility: equal snapshots are equal screens.
    std::string Snapshot() const;
    const std::string& Output() const;  // every byte the child wrote
    // Drains pending output for a moment without a condition.
    void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(200));

    struct Impl;

private:
    Impl* impl_;
};

// Path of a built program (build/bin/<name>) for the tests.
std::string BinaryPath(const std::string& name);
