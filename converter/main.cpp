// kivo: turns a text file into a document executable that shows itself.
#include <cstdio>
#include <string>

#include "files/command.h"
#include "converter_run.h"
#include "linux_options.h"
#include "backends/terminal_backend.h"

int main(int argc, char** argv) {
    std::string reply;
    if (LinuxOptionReply(argc, argv, reply)) {
        // The usage and the version go to standard output, untouched by the
        // terminal; a reply that cannot be written in full is a failure.
        const bool written = std::fwrite(reply.data(), 1, reply.size(), stdout) == reply.size();
        if (std::fflush(stdout) != 0 || !written) {
            std::fputs("kivo: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    }
    SetCommandLineArguments(argc, argv);
    InstallTerminalBackend();
    const int status = RunConverter();
    RestoreTerminal();
    return status;
}
