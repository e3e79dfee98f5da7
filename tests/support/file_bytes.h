// The bytes of a file, as the tests read back what a program wrote (its
// standard error or output sent to a file, a document, a log, a mark).
#pragma once
#include <chrono>
#include <string>

// Every byte of the file; "" where it cannot be opened.
std::string FileBytes(const std::string& path);

// The file's first line once a program has written one, waited for up to
// the deadline; "" when none came.
std::string FirstLineOnceWritten(const std::string& path, std::chrono::milliseconds deadline);
