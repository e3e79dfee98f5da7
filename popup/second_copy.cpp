// Looks for the kivopop that hosts this terminal: among the processes that
// run kivopop, one that holds the master of the pseudo-terminal on standard
// input (its /proc fdinfo names the terminal's number). The marker's process
// is asked first; the rest of /proc only when that fails.
#include "second_copy.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string MarkerValue(pid_t host, const std::string& terminal_name) {
    return std::to_string(host) + ":" + terminal_name;
}

long MasterIndexInFdinfo(const std::string& fdinfo) {
    std::istringstream lines(fdinfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("tty-index:", 0) != 0) continue;
        const char* digits = line.c_str() + 10;
        while (*digits == ' ' || *digits == '\t') ++digits;
        char* end = nullptr;
        const long index = std::strtol(digits, &end, 10);
        return end != digits && *end == '\0' && index >= 0 ? index : -1;
    }
    return -1;
}

namespace {
// Unix 98 pseudo-terminal slaves have majors 136 to 143.
constexpr unsigned FirstSlaveMajor = 136, LastSlaveMajor = 143;

// The number of the pseudo-terminal on standard input; -1 for any other file.
long OwnTerminalIndex() {
    struct stat ours {};
    if (fstat(0, &ours) != 0 || !S_ISCHR(ours.st_mode)) return -1;
    const unsigned major_number = major(ours.st_rdev);
    if (major_number < FirstSlaveMajor || major_number > LastSlaveMajor) return -1;
    return static_cast<long>((major_number - FirstSlaveMajor) * 256 + minor(ours.st_rdev));
}

// A process id of digits only, as /proc names them and the marker writes them.
long ProcessNumber(const char* text, const char** rest) {
    const char* end = text;
    while (*end >= '0' && *end <= '9') ++end;
    *rest = end;
    if (end == text || end - text > 9) return -1;
    return std::strtol(text, nullptr, 10);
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

// Whether the process holds open the master of pseudo-terminal `index`.
bool HoldsMaster(long pid, long index) {
    const std::string process = "/proc/" + std::to_string(pid);
    DIR* descriptors = opendir((process + "/fd").c_str());
    if (descriptors == nullptr) return false;
    bool holds = false;
    while (!holds) {
        const dirent* entry = readdir(descriptors);
        if (entry == nullptr) break;
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char target[256];
        const std::string link = process + "/fd/" + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        const char* slash = std::strrchr(target, '/');
        if (slash == nullptr || std::strcmp(slash + 1, "ptmx") != 0) continue;
        std::ifstream fdinfo(process + "/fdinfo/" + entry->d_name);
        std::stringstream text;
        text << fdinfo.rdbuf();
        holds = MasterIndexInFdinfo(text.str()) == index;
    }
    closedir(descriptors);
    return holds;
}

bool HostsThisTerminal(long pid, long index) {
    return pid > 1 && pid != getpid() && RunsKivopop(pid) && HoldsMaster(pid, index);
}
}  // namespace

bool InsideLiveCopy() {
    const long index = OwnTerminalIndex();
    if (index < 0) return false;
    const char* rest = nullptr;
    if (const char* marker = std::getenv(MarkerName)) {
        const long hinted = ProcessNumber(marker, &rest);
        if (hinted > 0 && *rest == ':' && HostsThisTerminal(hinted, index)) return true;
    }
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return false;
    bool hosted = false;
    while (!hosted) {
        const dirent* entry = readdir(processes);
        if (entry == nullptr) break;
        const long pid = ProcessNumber(entry->d_name, &rest);
        hosted = pid > 0 && *rest == '\0' && HostsThisTerminal(pid, index);
    }
    closedir(processes);
    return hosted;
}
