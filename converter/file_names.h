// The converter's file names: the command line's words as source and
// target, the DOS name test, names taken on the host's terms as typed,
// deriving and correcting the target, and the settling of a name with the
// user (CheckFileName).
#pragma once
#include <string>
#include <vector>

// Modes of CheckFileName.
constexpr int RecordDirectory = 0;  // in: record the current directory
constexpr int SettleTarget = 1;
constexpr int SettleSource = 2;
constexpr int MayOverwrite = 0;  // out: the target exists, the user agreed
constexpr int StopRun = 9;       // out: the run ends

// The first word that is not empty is the source, whole (blanks and all);
// the words after it, joined by blanks and with one blank after them, are
// the target as typed. With one word the target is empty. For words
// without blanks this is the command tail cut at its first blank.
void SplitCommandWords(const std::vector<std::string>& words, std::string& source, std::string& target);
// The words joined by blanks, leading blanks and tabs removed: the command
// tail as the system hands it over.
std::string CommandTail(const std::vector<std::string>& words);
// Whether a word holds the help switch: "/H" in either case at its end or
// before a blank, in a word that names no existing file or directory
// ("/home/me/notes.txt" and an existing "/tmp/h" are paths).
bool HoldsHelpSwitch(const std::string& word);
bool AsksForManual(const std::vector<std::string>& words);

// -1 for a valid DOS file name, 0 otherwise.
int ValidFileName(const std::string& name);
// Whether a trimmed name is taken as typed, on the host's terms: a path
// written with "/" (from the root when it begins with "/"), or the name of an
// existing file or directory that is no valid DOS name (blanks, several dots,
// a long name). A name that holds the help switch never is.
bool TakenAsTyped(const std::string& name);
// -1 for a name taken as typed that can name a file: not empty, not ending
// in a separator, its last part neither "." nor "..", shorter than a path
// may be; 0 otherwise.
int ValidHostName(const std::string& name);

// The last name of the source up to its extension's dot, then ".EXE", in
// the source's directory: C:\DATA.OLD\NOTES.TXT gives C:\DATA.OLD\NOTES.EXE
// and report.final.txt gives report.final.EXE.
std::string DerivedTarget(const std::string& source);
// A typed target whose last three characters are not "EXE", given ".EXE"
// in place of its last name's extension; the trimmed name itself when they
// are.
bool TargetNeedsCorrection(const std::string& target);
std::string CorrectedTarget(const std::string& target);
// Trimmed, upper case, and "X:NAME" taken from the root as "X:\NAME".
std::string NormalisedName(const std::string& name);
// Settles name with the user in mode 1 (target) or 2 (source); mode 0
// records the current drive and directory into name. as_typed: in, the
// name is known to be taken as typed (a target derived from such a
// source); out, whether it was. A run that stops records why.
void CheckFileName(std::string& name, int& mode, bool& as_typed);
void CheckFileName(std::string& name, int& mode);
