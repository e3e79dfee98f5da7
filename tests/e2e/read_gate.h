// For tests that hold a program at its first read of one file (read_gate.so,
// preloaded): set it up, wait until the program is there, let it go on.
#pragma once
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "pty_screen.h"

// The program will wait at its first read of source_path until Open().
inline void HoldAtFirstRead(PtyOptions& options, const std::string& source_path,
                            const std::string& gate) {
    options.env["LD_PRELOAD"] = BinaryPath("read_gate.so");
    options.env["KIVO_GATE_PATH"] = source_path;
    options.env["KIVO_GATE_FILE"] = gate;
}

// True once the program waits at the gate (output is taken meanwhile).
inline bool WaitAtGate(PtyScreen& screen, const std::string& gate,
                       std::chrono::milliseconds deadline = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (access((gate + ".reached").c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        screen.Settle(std::chrono::milliseconds(5));
    }
    return true;
}

inline void OpenGate(const std::string& gate) { std::ofstream{gate}; }
