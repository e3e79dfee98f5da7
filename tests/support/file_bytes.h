// The bytes of a file, as the tests read back what a program wrote (its
// standard error or output sent to a file, a document, a log).
#pragma once
#include <string>

// Every byte of the file; "" where it cannot be opened.
std::string FileBytes(const std::string& path);
