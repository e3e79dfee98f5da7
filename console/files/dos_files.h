// Files by DOS name: reading and writing blocks, creating, finding, sizes.
// Names are DOS names ("C:\DIR\NAME.TXT", case-insensitive, short aliases)
// mapped onto the host by dos_names.
#pragma once
#include <cstdint>
#include <string>

void ReadBytes(int handle, std::string& buffer);
void WriteBytes(int handle, const std::string& buffer);
void CreateFile(const std::string& name);
int FileExists(const std::string& name);  // -1 found, 0 not
int64_t FileSize(const std::string& name);  // -1 when none matches
