// kivo's options as a Linux user tries them: -h and --help print a short
// usage, --version the release, --pc and --utf8 force the kind of text; an
// unknown option gets a shorter usage on standard error. Options are a
// table, so that another is one more row.
#include "linux_options.h"

#include <cstring>

#include "files/host_paths.h"
#include "kivo_version.h"

namespace {
// Sorts the command line into options and names before a conversion starts. ReadKivoCommandLine
// walks the words once, looks an option up in a table and runs its handler, which either notes a
// text kind and lets the walk go on, or sets outcome and reply and so ends it. Nothing is printed
// here; the caller writes the reply according to outcome.
const char* const Usage =
    "Usage: kivo [OPTION]... [SOURCE [TARGET]]\n"
    "       kivo /H\n"
    "Makes the document executable TARGET from the text file SOURCE and asks\n"
    "for what is missing. Without TARGET the document is SOURCE's last name up\n"
    "to its extension, with .EXE added, beside SOURCE: kivo notes.txt writes\n"
    "NOTES.EXE, kivo docs/my.notes.txt writes docs/my.notes.EXE. Run the\n"
    "document to read the text. Ends with 0 when the document was made, 1 when\n"
    "not (the reason on standard error), 2 for an unknown option.\n"
    "\n"
    "kivo shows a text of today (well-formed UTF-8 with a character beyond\n"
    "ASCII or a tab) as UTF-8 text, and any other as PC text, in code page 437.\n"
    "\n"
    "  --pc         show the text as PC text (code page 437), whatever it holds\n"
    "  --utf8       show the text as UTF-8 text, whatever it holds\n"
    "  /H           show the manual's chapter on converting, then go on\n"
    "  -h, --help   show this usage and end\n"
    "  --version    show the version and end\n"
    "  --           the words after it are names, also those beginning with -\n"
    "\n"
    "See kivo(1), and the manual KIVO-DOC.EXE.\n";

void ShowUsage(KivoCommandLine& line) {
    line.outcome = KivoCommandLine::Reply;
    line.reply = Usage;
}

void ShowVersion(KivoCommandLine& line) {
    line.outcome = KivoCommandLine::Reply;
    line.reply = std::string("kivo ") + KivoVersion + "\n";
}

void ForcePcText(KivoCommandLine& line) { line.text_kind = 'P'; }
void ForceUtf8Text(KivoCommandLine& line) { line.text_kind = 'U'; }

// A handler steers the walk through outcome: one that leaves it at Convert lets the next word be
// read, any other value makes that word the last.
struct Option {
    const char* word;
    void (*act)(KivoCommandLine& line);
};
const Option Options[] = {
    {"-h", ShowUsage},
    {"--help", ShowUsage},
    {"--version", ShowVersion},
    {"--pc", ForcePcText},
    {"--utf8", ForceUtf8Text},
};

// Only the whole word matches, in the case given: "--PC" or "--pc=1" yields nullptr, which the
// caller turns into Misuse.
const Option* FindOption(const char* word) {
    for (const Option& option : Options)
        if (std::strcmp(option.word, word) == 0) return &option;
    return nullptr;
}
}  // namespace

KivoCommandLine ReadKivoCommandLine(int argc, const char* const* argv) {
    KivoCommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc && line.outcome == KivoCommandLine::Convert; ++i) {
        const char* word = argv[i];
        // An empty word is a name, since its first character is the terminating zero. A lone "-"
        // goes on to the option lookup and is refused, unless a path of that name exists.
        if (options_end || word[0] != '-' || HostPathExists(word)) {
            line.names.emplace_back(word);
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            options_end = true;
            continue;
        }
        if (const Option* option = FindOption(word)) {
            option->act(line);
            continue;
        }
        line.outcome = KivoCommandLine::Misuse;
        line.reply = std::string("kivo: unknown option ") + word +
                     "\nUsage: kivo [OPTION]... [SOURCE [TARGET]]\nTry 'kivo --help' for more.\n";
    }
    // Names may have been gathered before the deciding option: "notes.txt --help" has stored one
    // by then, and it is dropped here.
    if (line.outcome != KivoCommandLine::Convert) line.names.clear();
    return line;
}
