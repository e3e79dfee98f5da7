// kivopop's command line: -h, --help and --version before the command,
// "--" before a command that begins with "-", an unknown option refused
// with a short usage; the rest is the command to host in place of the shell.
#pragma once
#include <string>
#include <vector>

struct PopCommandLine {
    enum Outcome {
        Host,    // host the command (the shell when it is empty)
        Reply,   // write reply to standard output and end with 0
        Misuse,  // write reply to standard error and end with 2
    };
    Outcome outcome = Host;
    std::string reply;
    std::vector<std::string> command;
};

// Options stand before the command only: the words after its first word
// are the command's own (kivopop vi -R notes.txt).
PopCommandLine ReadPopCommandLine(int argc, const char* const* argv);
