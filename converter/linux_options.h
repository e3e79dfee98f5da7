// The options a Linux user tries first: -h and --help print a short usage,
// --version the release. Neither is a DOS name, so no conversion changes.
#pragma once
#include <string>

// When the first word of the command line is one of these options: true,
// and reply is what kivo writes to standard output before it ends.
bool LinuxOptionReply(int argc, const char* const* argv, std::string& reply);
