// The reader stub's program: the document reader of the text that follows
// the stub in its own file; with standard output not a terminal, the text
// itself goes to standard output.
#include "backend.h"
#include "files/command.h"
#include "command_loop.h"
#include "startup.h"
#include "backends/terminal_backend.h"
#include "text_output.h"

int main(int argc, char** argv) {
    SetCommandLineArguments(argc, argv);
    InstallTerminalBackend(false);  // the reader asks no questions
    if (!Backend().OutputIsScreen()) return WriteDocumentText(OwnExecutablePath(), CommandLine());
    StartReader(OwnExecutablePath(), CommandLine());
    return RunCommandLoop();
}
