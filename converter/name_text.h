// One rule for names with bytes above 0x7F: a name holds the host's bytes
// (UTF-8, as the system's file names are), whether it comes from the command
// line or is typed at a prompt, and it is shown on the screen as its
// characters in code page 437.
#pragma once
#include <string>

// A typed line (code page 437 codes, as the keyboard gives them) as the
// host's bytes: each code above 0x7F becomes the UTF-8 form of its glyph.
std::string TypedAsHostText(const std::string& typed);
// A name's bytes as screen characters: each UTF-8 character becomes its
// code page 437 code, "?" when code page 437 has none; bytes that are not
// UTF-8 stay as they are.
std::string HostTextOnScreen(const std::string& text);
