// kivopop: prints its banner and stays in the background as the host of the
// user's shell; Alt-R pops the reader up over whatever runs in the terminal.
//   kivopop [command [argument...]]   (the command runs in place of the shell)
//   kivopop -h | --help | --version
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_terminal.h"
#include "kivo_version.h"
#include "popup_options.h"
#include "popup_reader.h"
#include "pty_host.h"
#include "second_copy.h"

namespace {
// The banner names the release that kivo --version names.
const std::string Banner = std::string("KIVOPOP ") + KivoVersion + " (c) the KIVO authors - press Alt-R to activate";
const char AlreadyActive[] = "kivopop is already active in this terminal.\r\n";

// The banner on the cursor's line, then an empty line. Returns the bytes
// that put the terminal's screen where it now is, as far as known: the
// cursor where it was found, the banner and the two line ends.
std::string WriteBanner(std::string& typed, bool& answered) {
    int row = 1, column = 1;
    std::string placed;
    answered = AskTerminal(row, column, typed);
    if (answered)
        placed = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";  // CUP
    std::string out = Banner;
    out += "\r\n\r\n";
    WriteHostTerminal(out);
    return placed + out;
}
}  // namespace

int main(int argc, char** argv) {
    // The options come first: --help and --version need no terminal.
    const PopCommandLine line = ReadPopCommandLine(argc, argv);
    if (line.outcome != PopCommandLine::Host) {
        std::FILE* stream = line.outcome == PopCommandLine::Reply ? stdout : stderr;
        const bool written = std::fwrite(line.reply.data(), 1, line.reply.size(), stream) == line.reply.size();
        if (std::fflush(stream) != 0 || !written) return 1;
        return line.outcome == PopCommandLine::Reply ? 0 : 2;
    }
    if (isatty(0) == 0 || isatty(1) == 0) {
        std::fprintf(stderr, "kivopop: standard input and output must be a terminal\n");
        return 2;
    }
    std::string typed;
    bool answered = false;
    const std::string shown = WriteBanner(typed, answered);
    // Status 111: a copy already hosts this terminal; the banner and a line
    // that says so are all there is. Status 112 (this copy set up twice)
    // cannot arise: a copy sets itself up once, here, before it starts
    // anything.
    if (InsideLiveCopy()) {
        WriteHostTerminal(AlreadyActive);
        return 0;
    }
    StartPopUpReader();
    const int status = RunShellHost(line.command, shown, typed);
    return status < 0 ? 1 : status;
}
