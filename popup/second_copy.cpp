// Checks the marker against the system: the named process must still run a
// kivopop (its executable's name, from /proc) and its pseudo-terminal must be
// the terminal on this program's standard input.
#include "second_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

std::string MarkerValue(pid_t host, const std::string& terminal_name) {
    return std::to_string(host) + ":" + terminal_name;
}

namespace {
bool SameTerminal(const char* name) {
    struct stat named {}, ours {};
    if (stat(name, &named) != 0 || fstat(0, &ours) != 0) return false;
    return S_ISCHR(named.st_mode) && S_ISCHR(ours.st_mode) && named.st_rdev == ours.st_rdev;
}

bool RunsKivopop(long pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    const char* slash = std::strrchr(target, '/');
    const char* base = slash != nullptr ? slash + 1 : target;
    // "kivopop", or "kivopop (deleted)" after a rebuild under a running copy
    return std::strncmp(base, "kivopop", 7) == 0 && (base[7] == '\0' || base[7] == ' ');
}
}  // namespace

bool InsideLiveCopy() {
    const char* marker = std::getenv(MarkerName);
    if (marker == nullptr) return false;
    char* rest = nullptr;
    const long pid = std::strtol(marker, &rest, 10);
    if (rest == marker || *rest != ':' || pid <= 1) return false;
    const char* name = rest + 1;
    if (*name != '/') return false;
    return RunsKivopop(pid) && SameTerminal(name);
}
