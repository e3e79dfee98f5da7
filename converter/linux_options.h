// kivo's command line as Linux commands read theirs: the options (-h,
// --help, --version, --pc, --utf8) wherever they stand until "--", an
// unknown option refused with a short usage, and the words left over for
// the converter.
#pragma once
#include <string>
#include <vector>

struct KivoCommandLine {
    enum Outcome {
        Convert,  // run the converter on names
        Reply,    // write reply to standard output and end with 0
        Misuse,   // write reply to standard error and end with 2
    };
    Outcome outcome = Convert;
    std::string reply;
    std::vector<std::string> names;  // the words that are not options, in order
    char text_kind = 0;              // 'P' (--pc) or 'U' (--utf8) forced; 0 decided by the text
};

// Reads argv[1..]: a word that begins with "-" and names no existing file
// is an option until a word "--", which is left out; every other word is a
// name. The first option that replies (or is unknown) decides; of --pc and
// --utf8 the last one holds.
KivoCommandLine ReadKivoCommandLine(int argc, const char* const* argv);
