// Whether the tests run under CI, and the list of tests skipped elsewhere.
#include "prerequisites.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

bool UnderCi() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    const std::string value = ci;
    return !value.empty() && value != "false" && value != "0";
}

std::string NoteSkip(const std::string& why) {
    const char* list = std::getenv("KIVO_SKIPPED");
    if (list != nullptr && *list != '\0') {
        // One line a skip, in a single write: tests that run at once append
        // to the same file.
        std::string line = why.substr(0, why.find('\n')) + "\n";
        const int fd = open(list, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (write(fd, line.data(), line.size()) < 0) {
            }
            close(fd);
        }
    }
    return why;
}
