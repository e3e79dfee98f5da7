// The converter's file names: the command line split into source and
// target, the DOS name test, the target derived from the source, and the
// settling of a name with the user (CheckFileName).
#pragma once
#include <string>

// Modes of CheckFileName.
constexpr int RecordDirectory = 0;  // in: record the current directory
constexpr int SettleTarget = 1;
constexpr int SettleSource = 2;
constexpr int MayOverwrite = 0;  // out: the target exists, the user agreed
constexpr int StopRun = 9;       // out: the run ends

// The working line (command tail plus one blank) cut at its first blank:
// the source before it, the target (as typed, blanks kept) after it.
void SplitCommandLine(const std::string& tail, std::string& source, std::string& target);
// -1 for a valid DOS file name, 0 otherwise.
int ValidFileName(const std::string& name);
// The source up to its first "." (or all of it), then ".EXE".
std::string DerivedTarget(const std::string& source);
// A typed target whose last three characters are not "EXE", given ".EXE"
// in place of its extension; the trimmed name itself when they are.
bool TargetNeedsCorrection(const std::string& target);
std::string CorrectedTarget(const std::string& target);
// Trimmed, upper case, and "X:NAME" taken from the root as "X:\NAME".
std::string NormalisedName(const std::string& name);
// Settles name with the user in mode 1 (target) or 2 (source); mode 0
// records the current drive and directory into name.
void CheckFileName(std::string& name, int& mode);
