// The converter's own file, which carries the reader stub at its end.
#pragma once
#include <cstdint>
#include <string>

// Kept open from start-up to the closing sequence.
bool OpenOwnFile(const std::string& path);
void CloseOwnFile();
// The last stub_size bytes of the own file; false when the file is shorter
// or cannot be read.
bool ReadOwnFileEnd(int64_t stub_size, std::string& stub);
