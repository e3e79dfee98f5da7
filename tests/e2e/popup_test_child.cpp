// A program for kivopop's end-to-end tests to run in its pseudo-terminal.
//   full    alternate screen, application cursor keys, SGR mouse reports and
//           bracketed paste, a coloured screen; then every byte it reads is
//           shown in hex on row 24, and its window size on row 23; 'L'
//           feeds a line on row 24, the bottom of its scroll region
//   hold    prints "HOLD", writes half an escape sequence, waits 2 seconds,
//           finishes it with "DONE"; then reads and shows bytes as above
//   stream  prints <<BEGIN>>, the lines of StreamLine, <<END>> (raw output);
//           then counts the bytes it reads before 'q' and prints "GOT n"
//   reads   prints "READS", then appends each read to the file named by its
//           argument as one line of hex, so a test sees where reads ended,
//           and prints a '.' for it, so a test waiting for output wakes
// Every mode ends on the byte 'q'.
#include <signal.h>
#include <sys/ioctl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "popup_test_stream.h"

namespace {
volatile sig_atomic_t resized = 0;

void Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void RawTerminal() {
    termios modes{};
    if (tcgetattr(0, &modes) != 0) return;
    cfmakeraw(&modes);
    tcsetattr(0, TCSANOW, &modes);
}

void ShowSize() {
    winsize size{};
    ioctl(1, TIOCGWINSZ, &size);
    char line[64];
    // CUP 23;1, the size, EL: erase the rest of the line
    std::snprintf(line, sizeof line, "\x1b[23;1HSIZE %dx%d\x1b[K", size.ws_row, size.ws_col);
    Write(line);
}

bool Utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The coloured screen of the full-screen mode, with its modes.
void DrawFullScreen() {
    std::string out;
    out += "\x1b[?1049h";  // alternate screen
    out += "\x1b[?1h";     // DECCKM: application cursor keys
    out += "\x1b=";        // DECKPAM: application keypad
    out += "\x1b[?1000h";  // mouse: button reports
    out += "\x1b[?1006h";  // mouse: SGR encoding
    out += "\x1b[?2004h";  // bracketed paste
    out += "\x1b[2J";      // ED 2: erase the screen
    out += "\x1b[1;1H\x1b[1;31mbold red\x1b[0m plain \x1b[38;5;200m256 colour\x1b[0m";
    out += "\x1b[2;1H\x1b[48;2;10;20;30;38;2;250;128;7mdirect colour\x1b[0m \x1b[7mreverse\x1b[0m";
    out += "\x1b[3;1H\x1b[4munderline\x1b[0m \x1b[3mitalic\x1b[0m \x1b[9mstrike\x1b[0m";
    out += "\x1b[4;1H";
    if (Utf8Locale()) out += "\xe6\xbc\xa2\xe5\xad\x97";  // two wide characters
    out += " wide";
    out += "\x1b[5;1H\x1b(0lqqk\x1b(B box";        // DEC line drawing in G0, then ASCII
    out += "\x1b[6;70H\x1b[44m   blue   \x1b[0m";   // up to the last column
    out += "\x1b[25;1H\x1b[42mbottom row\x1b[0m";
    out += "\x1b)0";       // G1: DEC line drawing (SI keeps G0 in use)
    out += "\x1b[1;24r";   // DECSTBM: rows 1 to 24 scroll
    out += "\x1b[10;40H";  // CUP: the cursor where the test expects it
    out += "\x1b[35m";     // SGR: magenta pen for what comes next
    Write(out);
}

// Bytes read so far, in hex, on row 24: SO 'q' SI first (a line piece when
// G1 is still the line-drawing set), in the current pen.
void ShowInput(std::string& seen, const char* bytes, ssize_t count) {
    for (ssize_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(bytes[i]));
        seen += hex;
    }
    if (seen.size() > 3 * 24) seen.erase(0, seen.size() - 3 * 24);
    // DECSC, CUP 24;1, SO q SI, the bytes, EL, DECRC
    Write("\x1b" "7\x1b[24;1H\x0eq\x0fIN " + seen + "\x1b[K\x1b" "8");
}

int EchoUntilQuit() {
    std::string seen;
    char bytes[256];
    for (;;) {
        if (resized) {
            resized = 0;
            Write("\x1b" "7");  // DECSC
            ShowSize();
            Write("\x1b" "8");  // DECRC
        }
        const ssize_t n = read(0, bytes, sizeof bytes);
        if (n < 0) continue;  // a signal
        if (n == 0) return 1;
        ShowInput(seen, bytes, n);
        // L: a line feed on the last row of the scroll region (rows 1 to 24)
        if (std::memchr(bytes, 'L', static_cast<size_t>(n)) != nullptr)
            Write("\x1b" "7\x1b[24;1H\n\x1b" "8");  // DECSC, CUP 24;1, LF, DECRC
        if (std::memchr(bytes, 'q', static_cast<size_t>(n)) != nullptr) return 0;
    }
}

// Each read as one line of hex in the file, written before the next read.
int LogReads(const char* path) {
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr) return 2;
    Write("READS\r\n");
    char bytes[256];
    for (;;) {
        const ssize_t n = read(0, bytes, sizeof bytes);
        if (n < 0) continue;  // a signal
        if (n == 0) return 1;
        for (ssize_t i = 0; i < n; ++i) std::fprintf(log, "%02x", static_cast<unsigned char>(bytes[i]));
        std::fputc('\n', log);
        std::fflush(log);
        Write(".");
        if (std::memchr(bytes, 'q', static_cast<size_t>(n)) != nullptr) return 0;
    }
}

void OnResize(int) { resized = 1; }
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "full";
    struct sigaction action {};
    action.sa_handler = OnResize;  // no SA_RESTART: a resize ends the read
    sigaction(SIGWINCH, &action, nullptr);
    RawTerminal();
    if (mode == "full") {
        DrawFullScreen();
        return EchoUntilQuit();
    }
    if (mode == "hold") {
        Write("HOLD\r\n\x1b[");  // CSI, unfinished
        sleep(2);
        Write("0mDONE\r\n");     // SGR 0 ends it
        return EchoUntilQuit();
    }
    if (mode == "stream") {
        const int lines = argc > 2 ? std::atoi(argv[2]) : 1000;
        Write("<<BEGIN>>");
        std::string chunk;
        for (int line = 0; line < lines; ++line) {
            chunk += StreamLine(line);
            if (chunk.size() > 16384) {
                Write(chunk);
                chunk.clear();
            }
        }
        Write(chunk + "<<END>>");
        // What was typed meanwhile: its length, once 'q' comes.
        long count = 0;
        char byte;
        while (read(0, &byte, 1) == 1 && byte != 'q') ++count;
        char line[64];
        std::snprintf(line, sizeof line, "\r\nGOT %ld\r\n", count);
        Write(line);
        return 0;
    }
    if (mode == "reads" && argc > 2) return LogReads(argv[2]);
    return 2;
}
