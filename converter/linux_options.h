// The options a Linux user tries first: -h and --help print a short usage,
// --version the release. Neither is a DOS name, so no conversion changes.
#pragma once
#include <string>

// When the first word of the command line is one of these options: true,
// and reply is what kivo writes to standard output before it ends.
bool LinuxOptionReply(int argc, const char* const* argv, std::string& reply);
// --pc or --utf8 as the first word of a command line: the text kind it
// forces ('P' or 'U'), and the word taken off the line; else 0.
char TakeTextKindOption(std::string& command_line);
