// kivopop's host: the user's shell (or the given command) started on a
// pseudo-terminal of its own, the terminal and the model of the child's
// screen set up for the relay, and everything put back when it ends.
#pragma once
#include <string>
#include <vector>

// Runs the command (the shell when empty) until it ends and returns its
// exit status (128 + signal when it was killed). -1 when nothing could be
// started.
// shown: what the terminal shows already as bytes that put it there (the
// banner at the cursor), for the model; typed: keys that came before.
// Answers to the terminal questions that come later are taken out of the
// input whenever they come.
int RunShellHost(const std::vector<std::string>& command, const std::string& shown,
                 const std::string& typed);
