// The converter's file names: the command line's words as source and
// target, the DOS name test and the names taken as typed, deriving and
// correcting the target, and settling a name with the user through the
// prompts and message lines.
#include "file_names.h"

#include <climits>
#include <cstring>

#include "converter_screen.h"
#include "converter_state.h"
#include "files/directories.h"
#include "files/dos_files.h"
#include "files/dos_names.h"
#include "files/host_paths.h"
#include "prompted_input.h"
#include "widgets/standard_output.h"
#include "text.h"

namespace {
constexpr size_t LongestName = 64;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The characters a DOS file name may never hold.
bool IsForbidden(char c) { return c != '\0' && std::strchr("\"/[]*?|<>+=;,", c) != nullptr; }

// Where the last name of a path begins: after its last separator (only "\"
// when slash_too is false), else after a drive's colon, else at 0.
size_t LastNameStart(const std::string& name, bool slash_too) {
    const size_t cut = name.find_last_of(slash_too ? "\\/" : "\\");
    if (cut != std::string::npos) return cut + 1;
    return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

// The host path a name stands for, "" when a directory on its way is missing.
std::string HostPathOf(const std::string& name) {
    std::string path;
    return HostPath(name, path) == 0 ? path : std::string();
}

// Whether a regular file is at the place a name stands for: found through
// its host path, so that "?" and "*" in a name taken as typed are no
// wildcards.
bool RegularFileAt(const std::string& name, bool as_typed) {
    if (!as_typed) return FileExists(name) != 0;
    const std::string path = HostPathOf(name);
    return !path.empty() && HostFileExists(path);
}

// A name's settled form: trimmed and kept as typed, or normalised.
std::string SettledForm(const std::string& name, bool as_typed) {
    return as_typed ? Trim(name) : NormalisedName(name);
}

void StopAt(const std::string& name, const std::string& reason, int& mode) {
    converter::RecordStop(name, reason);
    mode = StopRun;
}

// The prompt for a name; Esc with nothing typed leaves the run.
std::string AskForName(int& mode) {
    StartMessageLine();
    bool left = false;
    std::string answer = PromptedInput("What file do you want to use ", true, &left);
    if (left) {
        converter::LeftWithEscape = true;
        StopAt("", "Left with Esc; nothing was made.", mode);
    }
    return answer;
}
}  // namespace

void SplitCommandWords(const std::vector<std::string>& words, std::string& source, std::string& target) {
    source.clear();
    target.clear();
    size_t first = 0;
    while (first < words.size() && words[first].empty()) ++first;
    if (first == words.size()) return;
    source = words[first];
    for (size_t i = first + 1; i < words.size(); ++i) target += words[i] + " ";
}

std::string CommandTail(const std::vector<std::string>& words) {
    std::string tail;
    for (size_t i = 0; i < words.size(); ++i) tail += (i > 0 ? " " : "") + words[i];
    const size_t start = tail.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : tail.substr(start);
}

bool HoldsHelpSwitch(const std::string& word) {
    const std::string upper = UpperCase(word);
    bool holds = false;
    for (size_t at = upper.find("/H"); at != std::string::npos && !holds; at = upper.find("/H", at + 1))
        holds = at + 2 == upper.size() || upper[at + 2] == ' ';
    return holds && !HostPathExists(word);
}

bool AsksForManual(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (HoldsHelpSwitch(word)) return true;
    return false;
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

bool TakenAsTyped(const std::string& name) {
    if (name.empty() || HoldsHelpSwitch(name)) return false;
    if (name.find('/') != std::string::npos) return true;
    if (ValidFileName(NormalisedName(name)) != 0) return false;
    const std::string path = HostPathOf(name);
    return !path.empty() && HostPathExists(path);
}

int ValidHostName(const std::string& name) {
    if (name.empty() || name.size() >= PATH_MAX) return 0;
    const std::string last = name.substr(LastNameStart(name, true));
    return last.empty() || last == "." || last == ".." ? 0 : -1;
}

std::string DerivedTarget(const std::string& source) {
    const size_t start = LastNameStart(source, true);
    // The extension's dot: the last one, but never the first character of
    // the name (".notes" is all stem).
    const size_t dot = source.rfind('.');
    const size_t end = dot != std::string::npos && dot > start ? dot : source.size();
    return source.substr(0, end) + ".EXE";
}

bool TargetNeedsCorrection(const std::string& target) {
    const std::string trimmed = Trim(target);
    return trimmed.size() < 3 || trimmed.compare(trimmed.size() - 3, 3, "EXE") != 0;
}

std::string CorrectedTarget(const std::string& target) {
    // A typed DOS target: its last name is after the last "\" ("/" belongs
    // to a switch), cut at its first dot.
    const std::string trimmed = Trim(target);
    const size_t start = LastNameStart(trimmed, false);
    const size_t dot = trimmed.find('.', start);
    return Trim(trimmed.substr(0, dot)) + ".EXE";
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
    bool as_typed = false;
    CheckFileName(name, mode, as_typed);
}

void CheckFileName(std::string& name, int& mode, bool& as_typed) {
    if (mode == RecordDirectory) {
        const std::string letter = Chr(CurrentDriveLetter());
        name = letter + ":" + GetDir(letter);
        return;
    }
    if (name.empty()) {
        name = AskForName(mode);
        if (mode == StopRun) return;
    }
    // The name as the user gave it, for the reason of a stop.
    std::string given = Trim(name);
    as_typed = as_typed || TakenAsTyped(given);
    name = SettledForm(name, as_typed);
    if (mode == SettleTarget && !as_typed && name.size() == 3) {
        // A three-letter target ("EXE" alone) is asked for again; the
        // answer is taken as typed.
        name = AskForName(mode);
        if (mode == StopRun) return;
        given = Trim(name);
        as_typed = TakenAsTyped(given);
        if (as_typed) name = given;
    }
    const int valid = as_typed ? ValidHostName(name) : ValidFileName(name);
    if (valid == 0) {
        WriteLine(ShownName(name));
        WriteMessage("File name not valid.");
        StopAt(given, "File name not valid.", mode);
        return;
    }
    const bool exists = RegularFileAt(name, as_typed);
    if (mode == SettleSource && !exists) {
        WriteMessage("That file name doesn't exist.");
        StopAt(given, "That file name doesn't exist.", mode);
        return;
    }
    if (mode == SettleTarget && exists) {
        StartMessageLine();
        const std::string answer = PromptedInput("Target file already exists. OverWrite ", true);
        if (UpperCase(answer) == "Y")
            mode = MayOverwrite;
        else
            StopAt(given, "Target file already exists.", mode);
    }
}
