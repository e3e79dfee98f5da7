// Text and number functions the programs build their lines with. Texts are
// byte strings of CP437 characters with 1-based positions; 0 = not found.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

std::string Left(const std::string& text, int n);
std::string Right(const std::string& text, int n);
std::string Mid(const std::string& text, int start, int n);
std::string Chr(int code);
int Asc(const std::string& text);  // -1 for the empty text
std::string Blanks(int n);
std::string RepeatChar(int n, const std::string& text);
std::string UpperCase(const std::string& text);
char UpperChar(char ch);  // a to z to A to Z, every other byte as it is
std::string Trim(const std::string& text);       // blanks and NULs, both ends
std::string_view Trimmed(std::string_view text);  // the same, without a copy
std::string TrimRight(const std::string& text);  // blanks and NULs, right end
std::string NumberText(int64_t number);
// The decimal digits of number at out, no sign; returns their end. The one
// way of writing a number's digits: no allocation and no library call, so
// that a signal handler may use it too.
char* PutDecimal(char* out, uint64_t number);
int32_t TextNumber(const std::string& text);
int FindText(int start, const std::string& text, const std::string& pattern);
int FindLast(int limit, const std::string& text, const std::string& pattern);
// Negative, 0 or positive: unsigned bytes, a prefix first.
int CompareTexts(const std::string& a, const std::string& b);
