// The Meta-off sequences by their byte forms: ESC c, and CSI ? Pm l with
// 1036 or 1039 among the modes.
#include "meta_escape.h"

#include <cstring>

namespace {
constexpr size_t Longest = 40;  // a longer DECRST is not looked into

bool MetaMode(int mode) { return mode == 1036 || mode == 1039; }

// At bytes[0] (an ESC): the length of a Meta-off sequence, 0 when there is
// none, -1 when the bytes end before it is known.
long MetaOffAt(const char* bytes, size_t count) {
    if (count < 2) return -1;
    if (bytes[1] == 'c') return 2;  // RIS: full reset
    if (bytes[1] != '[') return 0;
    if (count < 3) return -1;
    if (bytes[2] != '?') return 0;
    bool meta = false;
    int mode = 0;
    for (size_t at = 3; at < count && at < Longest; ++at) {
        const char c = bytes[at];
        if (c >= '0' && c <= '9') {
            mode = mode > 99999 ? mode : mode * 10 + (c - '0');
        } else if (c == ';' || c == 'l') {
            meta = meta || MetaMode(mode);
            mode = 0;
            if (c == 'l') return meta ? static_cast<long>(at + 1) : 0;  // DECRST
        } else {
            return 0;
        }
    }
    return count < Longest ? -1 : 0;
}
}  // namespace

size_t MetaOffFinder::Find(const char* bytes, size_t count) const {
    if (!tail_.empty()) {
        const std::string joined = tail_ + std::string(bytes, count < Longest ? count : Longest);
        const long length = MetaOffAt(joined.data(), joined.size());
        if (length > static_cast<long>(tail_.size())) return static_cast<size_t>(length) - tail_.size();
    }
    for (const char* at = static_cast<const char*>(std::memchr(bytes, '\x1b', count)); at != nullptr;) {
        const size_t offset = static_cast<size_t>(at - bytes);
        const long length = MetaOffAt(at, count - offset);
        if (length > 0) return offset + static_cast<size_t>(length);
        if (length < 0) return 0;
        at = static_cast<const char*>(std::memchr(at + 1, '\x1b', count - offset - 1));
    }
    return 0;
}

void MetaOffFinder::Passed(const char* bytes, size_t count) {
    std::string end = count < Longest ? tail_ + std::string(bytes, count) : std::string(bytes + count - Longest, Longest);
    tail_.clear();
    const size_t escape = end.rfind('\x1b');
    if (escape != std::string::npos && MetaOffAt(end.data() + escape, end.size() - escape) < 0)
        tail_ = end.substr(escape);
}
