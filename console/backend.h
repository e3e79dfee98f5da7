// The platform under the console services: where the text screen is shown,
// where input bytes and time come from, and where printed lines go.
// One backend is installed at start (terminal for the programs, headless for
// tests); logic code never calls the platform directly.
#pragma once
#include <cstdint>
#include <string>

struct ConsoleBackend {
    // Shows text memory (and the mouse pointer) and flushes the output.
    void (*Present)();
    // Waits at most timeout_ms for input bytes. Returns the count read,
    // 0 when none arrived in time, -1 at the end of input.
    int (*ReadInput)(char* buffer, int size, int timeout_ms);
    // Monotonic milliseconds.
    int64_t (*NowMs)();
    // Printer: readiness of the system spooler, one line's bytes (the caller
    // adds CR LF), and the end of one print job. Write returns false on failure.
    bool (*PrinterReady)();
    bool (*PrinterWrite)(const std::string& bytes);
    void (*PrinterEndJob)();
    // MonitorKind of the display: 7 colour, 1 monochrome.
    int (*DetectMonitorKind)();
    // True when standard output is the terminal that shows the text screen.
    bool (*OutputIsScreen)();
    // Raw bytes to standard output when it is redirected.
    bool (*WriteStandardOutput)(const std::string& bytes);
    // A question (a prompt, the echo of its answer, "Press any key."), as
    // UTF-8, for the one who answers it: the terminal, through standard
    // error, when keys come from a terminal that standard output is not.
    // Elsewhere nothing. A backend may leave it out.
    void (*WriteQuestion)(const std::string& bytes);
    // Around another program that uses the terminal (the command
    // interpreter): give the terminal back as it was, then take it again
    // and redraw everything.
    void (*SuspendScreen)();
    void (*ResumeScreen)();
    // Puts the terminal back as it was before the program started.
    void (*Restore)();
    // Asked now and then during long work (a listing of a large
    // directory): takes in the input that came without waiting for more,
    // and returns false when the work is to stop. A backend may leave it
    // out: work then always goes on.
    bool (*GoOnWorking)();
};

// The installed backend (a copy of the one given); an inert one until a
// program installs another.
const ConsoleBackend& Backend();
void InstallBackend(const ConsoleBackend& backend);
