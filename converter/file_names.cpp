// The converter's file names: splitting the command line, the DOS name
// test, deriving and correcting the target, and settling a name with the
// user through the prompts and message lines.
#include "file_names.h"

#include <cstring>

#include "converter_screen.h"
#include "files/directories.h"
#include "files/dos_files.h"
#include "prompted_input.h"
#include "widgets/standard_output.h"
#include "text.h"

namespace {
constexpr size_t LongestName = 64;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The characters a DOS file name may never hold.
bool IsForbidden(char c) { return c != '\0' && std::strchr("\"/[]*?|<>+=;,", c) != nullptr; }

// Everything before the first ".", or the whole text when it has none.
std::string BeforeFirstDot(const std::string& text) {
    const size_t dot = text.find('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}
}  // namespace

void SplitCommandLine(const std::string& tail, std::string& source, std::string& target) {
    const std::string line = tail + " ";
    const size_t blank = line.find(' ');
    source = line.substr(0, blank);
    target = line.substr(blank + 1);
}

int ValidFileName(const std::string& name) {
    if (name.empty() || name.size() > LongestName) return 0;
    bool dot_in_component = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const char before = i > 0 ? name[i - 1] : '\0';
        if (static_cast<unsigned char>(c) <= 32) return 0;
        if (IsForbidden(c)) return 0;
        if (c == ':' && (i != 1 || !IsLetter(name[0]))) return 0;
        if (c == '.') {
            if (i == 0 || before == '\\' || before == ':' || dot_in_component) return 0;
            dot_in_component = true;
        }
        if (c == '\\') {
            if (before == '\\') return 0;
            dot_in_component = false;
        }
    }
    const char last = name.back();
    return last == ':' || last == '\\' ? 0 : -1;
}

std::string DerivedTarget(const std::string& source) { return BeforeFirstDot(source) + ".EXE"; }

bool TargetNeedsCorrection(const std::string& target) {
    const std::string trimmed = Trim(target);
    return trimmed.size() < 3 || trimmed.compare(trimmed.size() - 3, 3, "EXE") != 0;
}

std::string CorrectedTarget(const std::string& target) {
    return Trim(BeforeFirstDot(Trim(target))) + ".EXE";
}

std::string NormalisedName(const std::string& name) {
    std::string result = UpperCase(Trim(name));
    // A name relative to the current directory of a drive is taken from
    // the root of that drive.
    const size_t colon = result.find(':');
    const size_t backslash = result.find('\\');
    if (colon == 1 && backslash != 2) result.insert(2, "\\");
    return result;
}

void CheckFileName(std::string& name, int& mode) {
    if (mode == RecordDirectory) {
        const std::string letter = Chr(CurrentDriveLetter());
        name = letter + ":" + GetDir(letter);
        return;
    }
    if (name.empty()) {
        StartMessageLine();
        name = PromptedInput("What file do you want to use ", true);
    }
    name = NormalisedName(name);
    if (mode == SettleTarget && name.size() == 3) {
        // A three-letter target ("EXE" alone) is asked for again; the
        // answer is taken as typed.
        StartMessageLine();
        name = PromptedInput("What file do you want to use ", true);
    }
    if (ValidFileName(name) == 0) {
        WriteLine(ShownName(name));
        WriteMessage("File name not valid.");
        mode = StopRun;
        return;
    }
    if (mode == SettleSource && FileExists(name) == 0) {
        WriteMessage("That file name doesn't exist.");
        mode = StopRun;
        return;
    }
    if (mode == SettleTarget && FileExists(name) == -1) {
        StartMessageLine();
        const std::string answer = PromptedInput("Target file already exists. OverWrite ", true);
        mode = UpperCase(answer) == "Y" ? MayOverwrite : StopRun;
    }
}
