// kivo: turns a text file into a document executable that shows itself.
#include "command.h"
#include "converter_run.h"
#include "terminal_backend.h"

int main(int argc, char** argv) {
    SetCommandLineArguments(argc, argv);
    InstallTerminalBackend();
    const int status = RunConverter();
    RestoreTerminal();
    return status;
}
