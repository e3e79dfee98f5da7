// Terminal answers among the keys, found by their byte forms.
#include "terminal_answers.h"

namespace {
// End of the parameters (digits and ';') from `at`; `semicolons` counts
// the ';' among them.
size_t ParametersEnd(const std::string& bytes, size_t at, int& semicolons) {
    semicolons = 0;
    while (at < bytes.size() && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';'))
        semicolons += bytes[at++] == ';' ? 1 : 0;
    return at;
}
}  // namespace

size_t ReportLength(const std::string& bytes, size_t at, bool& status) {
    status = false;
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    if (bytes.compare(at, 4, "\x1b[0n") == 0) {  // DSR 5's answer: all is well
        status = true;
        return 4;
    }
    if (bytes.compare(at, 3, "\x1b[M") == 0) return at + 6 <= bytes.size() ? 6 : 0;
    size_t start = at + 2;
    if (start < bytes.size() && bytes[start] == '<') ++start;
    int semicolons = 0;
    const size_t end = ParametersEnd(bytes, start, semicolons);
    if (end < bytes.size() && semicolons == 2 && (bytes[end] == 'M' || bytes[end] == 'm')) return end + 1 - at;
    return 0;
}

bool DropPopUpReports(std::string& bytes) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at)) {
        bool status = false;
        const size_t length = ReportLength(bytes, at, status);
        if (length == 0) {
            ++at;
            continue;
        }
        bytes.erase(at, length);
        if (status) return true;
    }
    return false;
}

bool DropLateAnswer(std::string& bytes) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        int semicolons = 0;
        const size_t end = ParametersEnd(bytes, at + 2, semicolons);
        if (end < bytes.size() && bytes[end] == 'R' && semicolons == 1 && end > at + 3) {  // CPR
            bytes.erase(at, end + 1 - at);
            return true;
        }
    }
    return false;
}
