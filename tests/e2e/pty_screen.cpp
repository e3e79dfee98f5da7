// Runs a program in a pseudo-terminal (forkpty) and feeds everything it writes
// into a libvterm screen, so that tests read cells, colours, the cursor and
// the terminal modes the program left behind.
#include "pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

#include "utf8.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ANSI colour index 0..7 (black red green yellow blue magenta cyan white)
// to the PC colour number of the same colour.
constexpr int AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Decodes UTF-8 for comparing expected text with cells; what is no whole
// character stands as U+FFFD, as a terminal shows it.
std::u32string DecodeText(const std::string& s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        char32_t c;
        const size_t length = DecodeUtf8(bytes + i, s.size() - i, c);
        out += c == NotUtf8 ? U'\uFFFD' : c;
        i += length == 0 ? s.size() - i : length;
    }
    return out;
}
}  // namespace

struct PtyScreen::Impl {
    pid_t pid = -1;
    int master = -1;
    int pid_fd = -1;  // readable once the child has ended (-1: not supported)
    bool reaped = false;
    int status = -1;
    bool eof = false;
    int rows = 25, columns = 80;
    bool answers = true;  // the emulator's answers go back to the program
    bool guarded = false;  // see PtyOptions
    std::string repeat_held;  // ESC [ and digits that may begin a REP
    enum class StringState { Outside, Escape, Inside, InsideEscape } string_state = StringState::Outside;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermScreenCallbacks callbacks{};
    std::string output;
    std::string unfinished;  // the start of a UTF-8 character whose rest has not come yet
    int cursor_row = 0, cursor_column = 0;  // 0-based, as libvterm reports them
    bool cursor_visible = true;
    bool alt_screen = false;
    int mouse_mode = 0;

    // Reads what the master holds (waiting at most timeout_ms for the first
    // byte) and feeds it to the emulator. Returns true when bytes arrived.
    bool Pump(int timeout_ms);
    void Feed(const char* bytes, size_t n);
    std::string DropRepeats(const char* bytes, size_t n);
    std::string DropIgnoredStrings(const std::string& bytes);
    void Reap(bool wait);
    int PcColour(const VTermColor& colour, bool foreground) const;
};

namespace {
int OnMoveCursor(VTermPos pos, VTermPos, int, void* user) {
    auto* impl = static_cast<PtyScreen::Impl*>(user);
    impl->cursor_row = pos.row;
    impl->cursor_column = pos.col;
    return 1;
}

int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* impl = static_cast<PtyScreen::Impl*>(user);
    switch (prop) {
    case VTERM_PROP_ALTSCREEN: impl->alt_screen = value->boolean != 0; break;
    case VTERM_PROP_CURSORVISIBLE: impl->cursor_visible = value->boolean != 0; break;
    case VTERM_PROP_MOUSE: impl->mouse_mode = value->number; break;
    default: break;
    }
    return 1;
}
}  // namespace

namespace {
// Where the last UTF-8 character of the bytes is cut off: the length of
// what is whole, the rest waiting for the next read.
size_t WholeUtf8Length(const std::string& bytes) {
    const size_t size = bytes.size();
    const auto* end = reinterpret_cast<const uint8_t*>(bytes.data()) + size;
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        if ((end[-back] & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        char32_t point;
        return DecodeUtf8(end - back, back, point) == 0 ? size - back : size;  // 0: cut short
    }
    return size;
}
}  // namespace

// The bytes without their REP sequences, one cut at the end held for the
// next read.
std::string PtyScreen::Impl::DropRepeats(const char* bytes, size_t n) {
    std::string kept;
    for (size_t at = 0; at < n; ++at) {
        const char c = bytes[at];
        if (!repeat_held.empty()) {
            if (repeat_held.size() == 1 ? c == '[' : ((c >= '0' && c <= '9') || c == ';')) {
                repeat_held += c;
                continue;
            }
            const bool repeat = c == 'b' && repeat_held.size() >= 2;
            if (!repeat) kept += repeat_held;
            repeat_held.clear();
            if (repeat) continue;
        }
        if (c == '\x1b')
            repeat_held = c;
        else
            kept += c;
    }
    return kept;
}

// The bytes without SOS, PM and APC strings; an ESC at the end is held for
// the next read, as it may begin one.
std::string PtyScreen::Impl::DropIgnoredStrings(const std::string& bytes) {
    using State = StringState;
    std::string kept;
    for (const char c : bytes) {
        if (string_state == State::Inside) {
            if (c == '\x1b') string_state = State::InsideEscape;
            else if (c == '\x18' || c == '\x1a') string_state = State::Outside;
            continue;
        }
        if (string_state == State::InsideEscape) {
            if (c == '\x1b') continue;
            const bool ends = c == '\\' || c == '\x18' || c == '\x1a';
            string_state = ends ? State::Outside : State::Escape;  // else the ESC begins what follows
            if (ends) continue;
        }
        if (string_state == State::Escape) {
            if (c == 'X' || c == '^' || c == '_') {
                string_state = State::Inside;
                continue;
            }
            kept += '\x1b';
            string_state = State::Outside;
        }
        if (c == '\x1b')
            string_state = State::Escape;
        else
            kept += c;
    }
    return kept;
}

void PtyScreen::Impl::Feed(const char* bytes, size_t n) {
    output.append(bytes, n);
    std::string kept;
    if (guarded) {
        const std::string shown = DropIgnoredStrings(std::string(bytes, n));
        kept = DropRepeats(shown.data(), shown.size());
        bytes = kept.data();
        n = kept.size();
    }
    // libvterm shows U+FFFD for a character split between two writes after
    // text in the first, so a frame cut by the terminal inside a character
    // would show a wrong glyph: a character goes to the emulator whole.
    unfinished.append(bytes, n);
    const size_t whole = WholeUtf8Length(unfinished);
    if (guarded) {
        std::string drawn;
        for (size_t at = 0; at < whole; ++at) {
            if (unfinished[at] == '\xc2' && at + 1 < whole && static_cast<unsigned char>(unfinished[at + 1]) >= 0x80 &&
                static_cast<unsigned char>(unfinished[at + 1]) < 0xA0) {
                ++at;
                continue;
            }
            drawn += unfinished[at];
        }
        size_t from = 0;
        for (size_t at = 1; at + 2 < drawn.size(); ++at) {
            const auto second = static_cast<unsigned char>(drawn[at + 1]), third = static_cast<unsigned char>(drawn[at + 2]);
            if (drawn[at] == '\xe3' && ((second == 0x80 && third >= 0xAA && third <= 0xAF) || (second == 0x82 && (third == 0x99 || third == 0x9A)))) {
                vterm_input_write(vt, drawn.data() + from, at - from);
                from = at;
            }
        }
        vterm_input_write(vt, drawn.data() + from, drawn.size() - from);
    } else {
        vterm_input_write(vt, unfinished.data(), whole);
    }
    unfinished.erase(0, whole);
    // Answers to queries the program sent (cursor position, device attributes).
    char answer[256];
    size_t got;
    while ((got = vterm_output_read(vt, answer, sizeof answer)) > 0) {
        if (!answers) continue;
        size_t done = 0;
        while (done < got) {
            const ssize_t w = write(master, answer + done, got - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
    }
}

namespace {
// PTY_SCREEN_READ_SIZE=n in the tests' environment: output is taken n bytes
// a read, and each wait looks at the screen after every read, as on a loaded
// machine where a frame reaches the terminal in many pieces. A test that
// looks at a cell before it has arrived fails at once this way.
size_t ReadSize() {
    static const size_t size = [] {
        const char* text = std::getenv("PTY_SCREEN_READ_SIZE");
        const long n = text ? std::atol(text) : 0;
        return n > 0 && n < 65536 ? static_cast<size_t>(n) : size_t{65536};
    }();
    return size;
}
}  // namespace

bool PtyScreen::Impl::Pump(int timeout_ms) {
    if (eof) return false;
    bool any = false;
    size_t taken = 0;
    pollfd pfd{master, POLLIN, 0};
    int wait_ms = timeout_ms;
    for (;;) {
        const int ready = poll(&pfd, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return any;
        char buffer[65536];
        const ssize_t n = read(master, buffer, ReadSize());
        if (n > 0) {
            Feed(buffer, static_cast<size_t>(n));
            any = true;
            taken += static_cast<size_t>(n);
            // Let the caller look in between.
            if (taken >= (1u << 20) || ReadSize() < sizeof buffer) return any;
            wait_ms = 0;  // take whatever else is already there, then return
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (errno == EAGAIN) return any;
            continue;
        }
        eof = true;  // EIO: every slave descriptor is closed
        if (!unfinished.empty()) vterm_input_write(vt, unfinished.data(), unfinished.size());
        unfinished.clear();
        return any;
    }
}

void PtyScreen::Impl::Reap(bool wait) {
    if (reaped || pid <= 0) return;
    int st = 0;
    const pid_t r = waitpid(pid, &st, wait ? 0 : WNOHANG);
    if (r != pid) return;
    reaped = true;
    status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
}

int PtyScreen::Impl::PcColour(const VTermColor& colour, bool foreground) const {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        const int index = colour.indexed.idx;
        if (index < 16) return AnsiToPc[index & 7] + (index & 8);
        return index;
    }
    // An RGB colour: the palette entry it equals, if any.
    VTermState* state = vterm_obtain_state(vt);
    for (int index = 0; index < 16; ++index) {
        VTermColor entry;
        vterm_state_get_palette_color(state, index, &entry);
        vterm_state_convert_color_to_rgb(state, &entry);
        if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
            entry.rgb.blue == colour.rgb.blue)
            return AnsiToPc[index & 7] + (index & 8);
    }
    return -1;
}

PtyScreen::PtyScreen(const PtyOptions& options) : impl_(new Impl) {
    impl_->rows = options.rows;
    impl_->columns = options.columns;
    impl_->vt = vterm_new(options.rows, options.columns);
    impl_->answers = options.answers;
    impl_->guarded = options.guarded;
    vterm_set_utf8(impl_->vt, 1);
    impl_->screen = vterm_obtain_screen(impl_->vt);
    impl_->callbacks.movecursor = OnMoveCursor;
    impl_->callbacks.settermprop = OnSetTermProp;
    vterm_screen_set_callbacks(impl_->screen, &impl_->callbacks, impl_);
    vterm_screen_enable_altscreen(impl_->screen, 1);
    vterm_screen_reset(impl_->screen, 1);

    // Everything the child needs is prepared before the fork.
    std::map<std::string, std::string> env_map;
    env_map["TERM"] = "xterm-256color";
    env_map["LANG"] = "C.UTF-8";
    const char* path = std::getenv("PATH");
    env_map["PATH"] = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (const auto& [key, value] : options.env) env_map[key] = value;
    for (const auto& key : options.unset_env) env_map.erase(key);
    std::vector<std::string> env_strings;
    for (const auto& [key, value] : env_map) env_strings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    const pid_t pid = forkpty(&impl_->master, nullptr, nullptr, &size);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // tests that kill the child leave no core files
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        if (options.close_stdin) close(0);
        if (!options.stdin_file.empty()) {
            const int fd = open(options.stdin_file.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
            close(fd);
        }
        if (!options.stdout_file.empty()) {
            const int fd = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
            close(fd);
        }
        if (!options.stderr_file.empty()) {
            const int fd = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
            close(fd);
        }
        if (argv[0] != nullptr) execve(argv[0], argv.data(), envp.data());
        std::fprintf(stderr, "exec %s: %s\r\n", argv[0] ? argv[0] : "(none)", std::strerror(errno));
        _exit(127);
    }
    impl_->pid = pid;
    if (pid < 0) {
        impl_->reaped = true;
        impl_->eof = true;
        return;
    }
    fcntl(impl_->master, F_SETFL, fcntl(impl_->master, F_GETFL) | O_NONBLOCK);
    fcntl(impl_->master, F_SETFD, FD_CLOEXEC);  // later children do not hold this terminal
#ifdef SYS_pidfd_open
    impl_->pid_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
}

PtyScreen::~PtyScreen() {
    if (impl_->pid > 0 && !impl_->reaped) {
        kill(-impl_->pid, SIGKILL);
        kill(impl_->pid, SIGKILL);
        impl_->Reap(true);
    }
    if (impl_->master >= 0) close(impl_->master);
    if (impl_->pid_fd >= 0) close(impl_->pid_fd);
    vterm_free(impl_->vt);
    delete impl_;
}

void PtyScreen::Send(const std::string& bytes) {
    size_t done = 0;
    const auto give_up = Clock::now() + milliseconds(5000);
    while (done < bytes.size() && impl_->master >= 0) {
        const ssize_t n = write(impl_->master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && Clock::now() < give_up) {
            // The child is not reading: take its output so it can go on.
            impl_->Pump(10);
            continue;
        }
        break;
    }
}

namespace {
// SGR mouse report: ESC [ < button ; column ; row, M for press, m for release.
std::string MouseBytes(int button, int row, int column, bool press) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
           std::to_string(row) + (press ? "M" : "m");
}
}  // namespace

namespace {
// What the emulator has to send (keys, pastes, clicks) goes to the program.
void SendEmulatorOutput(PtyScreen& screen, VTerm* vt) {
    char bytes[256];
    std::string all;
    size_t got;
    while ((got = vterm_output_read(vt, bytes, sizeof bytes)) > 0) all.append(bytes, got);
    screen.Send(all);
}
}  // namespace

void PtyScreen::SendKey(int key, int modifiers) {
    impl_->Pump(0);
    vterm_keyboard_key(impl_->vt, static_cast<VTermKey>(key), static_cast<VTermModifier>(modifiers));
    SendEmulatorOutput(*this, impl_->vt);
}

void PtyScreen::SendPaste(const std::string& text) {
    impl_->Pump(0);
    vterm_keyboard_start_paste(impl_->vt);
    for (char32_t c : DecodeText(text)) vterm_keyboard_unichar(impl_->vt, c, VTERM_MOD_NONE);
    vterm_keyboard_end_paste(impl_->vt);
    SendEmulatorOutput(*this, impl_->vt);
}

void PtyScreen::SendClick(int row, int column, int button) {
    impl_->Pump(0);
    vterm_mouse_move(impl_->vt, row - 1, column - 1, VTERM_MOD_NONE);
    vterm_mouse_button(impl_->vt, button, true, VTERM_MOD_NONE);
    vterm_mouse_button(impl_->vt, button, false, VTERM_MOD_NONE);
    SendEmulatorOutput(*this, impl_->vt);
}

void PtyScreen::Click(int row, int column, int button) {
    Press(row, column, button);
    Release(row, column, button);
}

void PtyScreen::Press(int row, int column, int button) {
    Send(MouseBytes(button, row, column, true));
}

void PtyScreen::Release(int row, int column, int button) {
    Send(MouseBytes(button, row, column, false));
}

bool PtyScreen::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        impl_->Pump(0);
        if (pred()) return true;
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        if (impl_->eof) {
            // Nothing more can arrive; give the child a chance to be reaped.
            impl_->Reap(false);
            return pred();
        }
        impl_->Pump(static_cast<int>(left));
    }
}

bool PtyScreen::WaitForText(int row, int column, const std::string& utf8,
                            std::chrono::milliseconds deadline) {
    const int length = static_cast<int>(DecodeText(utf8).size());
    return WaitFor([&] { return Text(row, column, length) == utf8; }, deadline);
}

bool PtyScreen::WaitForRow(int row, const std::string& utf8, std::chrono::milliseconds deadline) {
    return WaitFor([&] { return RowText(row) == utf8; }, deadline);
}

bool PtyScreen::WaitForCursor(int row, int column, std::chrono::milliseconds deadline) {
    return WaitFor([&] { return CursorRow() == row && CursorColumn() == column; }, deadline);
}

int PtyScreen::WaitExit(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        impl_->Reap(false);
        if (impl_->reaped) {
            // What the child wrote last may still be on its way through the
            // terminal; the end of the terminal's output comes after it.
            const auto drained = std::max(end, Clock::now() + milliseconds(2000));
            impl_->Pump(0);
            for (;;) {
                const auto rest = std::chrono::duration_cast<milliseconds>(drained - Clock::now()).count();
                if (impl_->eof || rest <= 0) break;
                impl_->Pump(static_cast<int>(rest));
            }
            return impl_->status;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        if (left <= 0) return -1;
        // The child's end wakes the wait (without a pid descriptor, check
        // again every few milliseconds); output is taken as it comes.
        const int slice = static_cast<int>(impl_->pid_fd >= 0 ? left : left < 5 ? left : 5);
        pollfd fds[2] = {{impl_->eof ? -1 : impl_->master, POLLIN, 0}, {impl_->pid_fd, POLLIN, 0}};
        if (poll(fds, 2, slice) > 0 && fds[0].revents != 0) impl_->Pump(0);
    }
}

int PtyScreen::Pid() const { return impl_->pid; }

bool PtyScreen::Exited() const {
    impl_->Reap(false);
    return impl_->reaped;
}

void PtyScreen::Resize(int rows, int columns) {
    impl_->Pump(0);
    impl_->rows = rows;
    impl_->columns = columns;
    vterm_set_size(impl_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(impl_->master, TIOCSWINSZ, &size);  // the kernel sends the child SIGWINCH
}

void PtyScreen::Signal(int signal_number) {
    if (impl_->pid <= 0 || impl_->reaped) return;
    // The child may not lead its own group yet if it has only just started.
    if (kill(-impl_->pid, signal_number) != 0) kill(impl_->pid, signal_number);
}

void PtyScreen::SignalChildOnly(int signal_number) {
    if (impl_->pid > 0 && !impl_->reaped) kill(impl_->pid, signal_number);
}

void PtyScreen::CloseTerminal() {
    impl_->Pump(0);
    if (impl_->master >= 0) close(impl_->master);
    impl_->master = -1;
    impl_->eof = true;
}

ScreenCell PtyScreen::Cell(int row, int column) const {
    ScreenCell out;
    if (row < 1 || column < 1 || row > impl_->rows || column > impl_->columns) return out;
    VTermScreenCell cell;
    VTermPos pos{row - 1, column - 1};
    if (!vterm_screen_get_cell(impl_->screen, pos, &cell)) return out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        if (cell.chars[i] == static_cast<uint32_t>(-1)) break;  // right half of a wide cell
        out.text += static_cast<char32_t>(cell.chars[i]);
    }
    out.fg = impl_->PcColour(cell.fg, true);
    out.bg = impl_->PcColour(cell.bg, false);
    VTermState* state = vterm_obtain_state(impl_->vt);
    for (auto [colour, rgb] : {std::pair{cell.fg, &out.fg_rgb}, std::pair{cell.bg, &out.bg_rgb}}) {
        vterm_state_convert_color_to_rgb(state, &colour);
        *rgb = static_cast<unsigned>(colour.rgb.red) << 16 | static_cast<unsigned>(colour.rgb.green) << 8 |
               colour.rgb.blue;
    }
    out.underline = cell.attrs.underline != 0;
    out.reverse = cell.attrs.reverse != 0;
    out.bold = cell.attrs.bold != 0;
    out.blink = cell.attrs.blink != 0;
    return out;
}

std::string PtyScreen::Text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= impl_->columns; ++c) {
        const ScreenCell cell = Cell(row, c);
        if (cell.text.empty()) {
            out += ' ';
        } else {
            for (char32_t ch : cell.text) AppendUtf8(out, ch);
        }
    }
    return out;
}

std::string PtyScreen::RowText(int row) const { return Text(row, 1, impl_->columns); }

int PtyScreen::CursorRow() const { return impl_->cursor_row + 1; }
int PtyScreen::CursorColumn() const { return impl_->cursor_column + 1; }
bool PtyScreen::CursorVisible() const { return impl_->cursor_visible; }
bool PtyScreen::AltScreen() const { return impl_->alt_screen; }
bool PtyScreen::MouseReporting() const { return impl_->mouse_mode != VTERM_PROP_MOUSE_NONE; }
int PtyScreen::MouseMode() const { return impl_->mouse_mode; }

namespace {
std::string ColourKey(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return "default";
    if (VTERM_COLOR_IS_INDEXED(&colour)) return "#" + std::to_string(colour.indexed.idx);
    return std::to_string(colour.rgb.red) + "," + std::to_string(colour.rgb.green) + "," +
           std::to_string(colour.rgb.blue);
}
}  // namespace

std::string PtyScreen::Snapshot() const {
    std::string out;
    char part[96];
    for (int row = 0; row < impl_->rows; ++row) {
        for (int column = 0; column < impl_->columns; ++column) {
            VTermScreenCell cell;
            if (!vterm_screen_get_cell(impl_->screen, VTermPos{row, column}, &cell)) continue;
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                if (cell.chars[i] == static_cast<uint32_t>(-1)) {
                    out += "<wide>";
                    break;
                }
                AppendUtf8(out, static_cast<char32_t>(cell.chars[i]));
            }
            std::snprintf(part, sizeof part, "{w%d b%d u%d i%d k%d r%d s%d f%d fg%s bg%s}", cell.width,
                          cell.attrs.bold, cell.attrs.underline, cell.attrs.italic, cell.attrs.blink,
                          cell.attrs.reverse, cell.attrs.strike, cell.attrs.font, ColourKey(cell.fg).c_str(),
                          ColourKey(cell.bg).c_str());
            out += part;
        }
        out += '\n';
    }
    std::snprintf(part, sizeof part, "cursor %d,%d %s\n", impl_->cursor_row + 1, impl_->cursor_column + 1,
                  impl_->cursor_visible ? "shown" : "hidden");
    out += part;
    return out;
}
const std::string& PtyScreen::Output() const { return impl_->output; }

void PtyScreen::Settle(std::chrono::milliseconds quiet) {
    const auto give_up = Clock::now() + milliseconds(10000);
    while (impl_->Pump(static_cast<int>(quiet.count())) && Clock::now() < give_up) {
    }
}

std::string BinaryPath(const std::string& name) { return std::string(KIVO_BIN_DIR) + "/" + name; }
