// The options a Linux user tries first: -h and --help print a short usage,
// --version the release. The rest of the command line is then not read.
#include "linux_options.h"

#include <cstring>

#include "kivo_version.h"

namespace {
const char* const Usage =
    "Usage: kivo [SOURCE [TARGET]]\n"
    "       kivo /H\n"
    "Makes the document executable TARGET from the text file SOURCE and asks\n"
    "for what is missing. Without TARGET the document is SOURCE up to its\n"
    "first dot, with .EXE added: kivo notes.txt writes NOTES.EXE. Run the\n"
    "document to read the text.\n"
    "\n"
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
