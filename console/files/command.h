// The program's command line, and running a command through the command
// interpreter.
#pragma once
#include <string>

void SetCommandLineArguments(int argc, char** argv);
std::string CommandLine();
void RunCommand(const std::string& command);

// The running program's own file (the document reads its text from it, the
// converter its stub); "" when the platform cannot name it.
std::string OwnExecutablePath();
