// The document the converter writes: a new file beside its target that
// replaces the target only once it is complete.
#pragma once
#include <string>

// A new, empty, executable file for the document that replaces a target:
// its descriptor, or -1. It lies in the directory of the file the target
// names (a symbolic link is followed), unnamed where the file system allows
// (nothing is left whatever ends the program), else under a hidden name
// that every catchable terminating signal removes. A file-size limit
// (SIGXFSZ) makes a write fail instead of ending the program.
int CreateTemporaryBeside(const std::string& target_host_path);
// Gives the complete file the target's name (the file a link points to).
bool CommitTemporary(const std::string& target_host_path);
// Closes and removes the temporary file, if there is one.
void AbandonTemporary();
// The temporary file's path while it has a name, else "".
std::string TemporaryPath();
// True while the temporary file has no name.
bool TemporaryIsUnnamed();
// Whether unnamed files are tried first (tests turn it off to check the
// named fallback).
extern bool UnnamedTemporaries;
