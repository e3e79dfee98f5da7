// Build tool part: raw deflate as the stub's unpacker reads it: dynamic-code
// blocks only, no code longer than stub_unpacking::CodeBits and no length
// code 285 (a match of 258 bytes, the exception to the rule of the length
// codes), so that the unpacker needs neither the stored and fixed-code
// paths, nor a decoding of long codes, nor a table of lengths. Zopfli finds the blocks and the matches; the codes are
// made here, limited in length. Used by stub_packing.
#pragma once
#include <string>

// passes: zopfli's passes over each block's matches, each of which may find
// a shorter stream.
std::string DynamicDeflate(const std::string& data, int passes);
