// Drives, directories and listings in the DOS view: C: is / and the only
// drive; listings show 8.3 names or their short aliases in upper case.
#pragma once
#include <cstdint>
#include <string>

int64_t DiskFree(const std::string& drive_or_path);
int CurrentDriveLetter();
void SetDrive(const std::string& drive);
std::string GetDir(const std::string& drive);
void ChangeDirectory(const std::string& path);
int FileCount(const std::string& pattern);
// names[0] holds the pattern; names[1..] receive the matching names, at most
// capacity of them when capacity is 0 or more (a file made since FileCount
// counted finds no room and is left out).
void ReadFileNames(std::string* names, int capacity = -1);
void SortStrings(std::string* first, int count, int descending);
