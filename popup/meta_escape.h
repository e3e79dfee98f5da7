// Finds, in the child's output, the sequences that turn the terminal's Meta
// or Alt sending ESC off (DECRST 1036 or 1039, alone or among other modes,
// and RIS), so that the host can set them again right after. No I/O.
#pragma once
#include <cstddef>
#include <string>

class MetaOffFinder {
public:
    // Just past the first such sequence in bytes[0, count), the end of the
    // output before counted in (a sequence cut between two writes); 0 when
    // none ends there.
    size_t Find(const char* bytes, size_t count) const;
    // The bytes went out: their end is kept as a sequence's possible start.
    void Passed(const char* bytes, size_t count);
    // A sequence was found and acted on: nothing before counts any more.
    void Reset() { tail_.clear(); }

private:
    std::string tail_;  // an unfinished sequence at the end of the output so far
};
