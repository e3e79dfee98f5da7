// The options a Linux user tries first: -h and --help print a short usage,
// --version the release. The rest of the command line is then not read.
#include "linux_options.h"

#include <cstring>

#include "kivo_version.h"

namespace {
const char* const Usage =
    "Usage: kivo [--pc | --utf8] [SOURCE [TARGET]]\n"
    "       kivo /H\n"
    "Makes the document executable TARGET from the text file SOURCE and asks\n"
    "for what is missing. Without TARGET the document is SOURCE up to its\n"
    "first dot, with .EXE added: kivo notes.txt writes NOTES.EXE. Run the\n"
    "document to read the text.\n"
    "\n"
    "kivo shows a text of today (well-formed UTF-8 with a character beyond\n"
    "ASCII or a tab) as UTF-8 text, and any other as PC text, in code page 437.\n"
    "\n"
    "  --pc         show the text as PC text (code page 437), whatever it holds\n"
    "  --utf8       show the text as UTF-8 text, whatever it holds\n"
    "  /H           show the manual's chapter on converting, then go on\n"
    "  -h, --help   show this usage and end\n"
    "  --version    show the version and end\n"
    "\n"
    "See kivo(1), and the manual KIVO-DOC.EXE.\n";
}  // namespace

bool LinuxOptionReply(int argc, const char* const* argv, std::string& reply) {
    if (argc < 2) return false;
    const char* word = argv[1];
    if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
        reply = Usage;
        return true;
    }
    if (std::strcmp(word, "--version") == 0) {
        reply = std::string("kivo ") + KivoVersion + "\n";
        return true;
    }
    return false;
}

char TakeTextKindOption(std::string& command_line) {
    const size_t end = command_line.find_first_of(" \t");
    const std::string word = command_line.substr(0, end);
    const char kind = word == "--pc" ? 'P' : word == "--utf8" ? 'U' : 0;
    if (kind != 0) {
        const size_t next = command_line.find_first_not_of(" \t", end);
        command_line.erase(0, next);
    }
    return kind;
}
