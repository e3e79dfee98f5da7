// kivo: turns a text file into a document executable that shows itself.
#include <cstdio>
#include <string>

#include "converter_run.h"
#include "linux_options.h"
#include "backends/terminal_backend.h"

namespace {
// Writes all of text to a stream; false when it cannot.
bool WriteAll(std::FILE* stream, const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
}
}  // namespace

int main(int argc, char** argv) {
    const KivoCommandLine line = ReadKivoCommandLine(argc, argv);
    if (line.outcome == KivoCommandLine::Misuse) {
        WriteAll(stderr, line.reply);
        return 2;
    }
    if (line.outcome == KivoCommandLine::Reply) {
        // The usage and the version go to standard output, untouched by the
        // terminal; a reply that cannot be written in full is a failure.
        if (!WriteAll(stdout, line.reply)) {
            std::fputs("kivo: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    }
    InstallTerminalBackend();
    const int status = RunConverter(line.names, line.text_kind);
    RestoreTerminal();
    // The reason of a failure outlasts the screen, as one line.
    if (status != 0) WriteAll(stderr, StopLine());
    return status;
}
