// The bytes of a file, read whole, and its first line waited for.
#include "file_bytes.h"

#include <fstream>
#include <iterator>
#include <thread>

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FirstLineOnceWritten(const std::string& path, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string line;
    while (true) {
        // Opened afresh on each pass, so a file that did not exist or was still empty is read
        // again from its start.
        std::ifstream in(path);
        std::getline(in, line);
        // The clock is checked after the read, so even a deadline of 0 ms gets one look; a blank
        // first line counts as nothing written yet.
        if (!line.empty() || std::chrono::steady_clock::now() >= end) return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
