// A process's state and parent from /proc/PID/stat: the fields after the
// name in parentheses, which may itself hold blanks and parentheses.
#include "processes.h"

#include <sstream>
#include <string>

#include "file_bytes.h"

ProcessStat StatOf(int pid) {
    const std::string stat = FileBytes("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    ProcessStat process;
    if (name_end == std::string::npos) return process;
    std::istringstream fields(stat.substr(name_end + 1));
    fields >> process.state >> process.parent;
    return process;
}

bool ProcessEnded(int pid) {
    const char state = StatOf(pid).state;
    return state == 0 || state == 'Z';
}
