// libFuzzer target for kivopop's hot-key filter: whatever the terminal
// sends, cutting it into reads changes neither what reaches the child nor
// how many hot keys were taken, and only bytes of the input come out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hot_key_filter.h"

namespace {
void Run(const char* bytes, size_t length, size_t cut, std::string& out, int& hot_keys) {
    HotKeyFilter filter;
    const size_t ends[2] = {cut, length};
    size_t at = 0;
    for (size_t end : ends) {
        while (at < end) {
            bool hot = false;
            at += filter.Feed(bytes + at, end - at, out, hot);
            hot_keys += hot ? 1 : 0;
        }
    }
    filter.Flush(out);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const size_t cut = length > 0 ? data[0] % (length + 1) : 0;
    std::string whole, parts;
    int whole_hot = 0, parts_hot = 0;
    Run(bytes, length, length, whole, whole_hot);
    Run(bytes, length, cut, parts, parts_hot);
    if (whole != parts || whole_hot != parts_hot) std::abort();
    if (whole.size() > length) std::abort();
    return 0;
}
