// The reader stub's program: the document reader of the text that follows
// the stub in its own file.
#include "command.h"
#include "command_loop.h"
#include "startup.h"
#include "terminal_backend.h"

int main(int argc, char** argv) {
    SetCommandLineArguments(argc, argv);
    InstallTerminalBackend();
    StartReader(OwnExecutablePath(), CommandLine());
    return RunCommandLoop();
}
