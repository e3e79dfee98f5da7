// kivopop's options: a short usage, the version, and "--"; any other word
// that begins with "-" in front of the command is an unknown option.
#include "popup_options.h"

#include <cstring>

#include "kivo_version.h"

namespace {
const char* const Usage =
    "Usage: kivopop [COMMAND [ARGUMENT]...]\n"
    "Hosts your shell ($SHELL, else /bin/sh), or COMMAND, on a pseudo-terminal\n"
    "of its own. Alt-R, pressed in any program there, pops up a list of the\n"
    "current directory's files and the reader over the screen; Esc puts the\n"
    "screen back as it was. kivopop ends when the shell ends, with its status.\n"
    "\n"
    "  -h, --help   show this usage and end\n"
    "  --version    show the version and end\n"
    "  --           the words after it are the command, even one beginning with -\n"
    "\n"
    "See kivopop(1).\n";

// Follows the line that names the rejected word; main sends both to standard error and ends with
// status 2.
const char* const ShortUsage =
    "Usage: kivopop [COMMAND [ARGUMENT]...]\n"
    "Try 'kivopop --help' for more.\n";
}  // namespace

// Looks at argv[1] alone, so options further on belong to the command: "ls -l" gives {"ls", "-l"}.
// A reply is only stored in the result; main prints it.
PopCommandLine ReadPopCommandLine(int argc, const char* const* argv) {
    PopCommandLine line;
    int first = 1;
    // An empty first word has '\0' here and is taken as the command.
    if (argc > 1 && argv[1][0] == '-') {
        const char* word = argv[1];
        if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
            line.outcome = PopCommandLine::Reply;
            line.reply = Usage;
            return line;
        }
        if (std::strcmp(word, "--version") == 0) {
            line.outcome = PopCommandLine::Reply;
            line.reply = std::string("kivopop ") + KivoVersion + "\n";
            return line;
        }
        // A lone "-" ends up here too, as an unknown option.
        if (std::strcmp(word, "--") != 0) {
            line.outcome = PopCommandLine::Misuse;
            line.reply = std::string("kivopop: unknown option ") + word + "\n" + ShortUsage;
            return line;
        }
        // Skips the "--" itself: "-- -x a" gives {"-x", "a"}.
        first = 2;
    }
    // With no words left the command stays empty, as for "kivopop" or "kivopop --".
    for (int i = first; i < argc; ++i) line.command.emplace_back(argv[i]);
    return line;
}
