// kivopop's host: the user's shell (or the given command) on a pseudo-
// terminal of its own, every byte relayed both ways, the model fed, Alt-R
// taken out of the input and turned into a pop-up at a safe moment.
#pragma once
#include <string>
#include <vector>

#include "hot_key_filter.h"

// Runs the command (the shell when empty) until it ends and returns its
// exit status (128 + signal when it was killed). -1 when nothing could be
// started.
// shown: what the terminal shows already as bytes that put it there (the
// banner at the cursor), for the model; typed: keys that came before;
// answer_late: the terminal did not answer the question for its cursor in
// time, so the answer may still come among the first keys.
int RunShellHost(const std::vector<std::string>& command, const std::string& shown,
                 const std::string& typed, bool answer_late);

// For the pop-up's backend while a pop-up runs.
// The filter on the terminal's input (hot keys in a pop-up are dropped).
HotKeyFilter& HostInputFilter();
// Input bytes read after the hot key, which belong to the pop-up first.
std::string& HostPendingInput();
// Acts on the signals that came: a new window size goes to the child's
// pseudo-terminal and the model at once. Returns true when the size changed.
// HostEnding() is true once kivopop has to end (SIGTERM, SIGHUP, the
// terminal gone).
bool ServeHostSignals();
bool HostEnding();
