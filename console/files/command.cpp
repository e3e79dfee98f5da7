// The program's command line, and running a command through the command
// interpreter (COMSPEC, else /bin/sh), with the terminal handed over to it.
#include "files/command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "backend.h"
#include "files/dos_names.h"
#include "file_error.h"
#include "lasting.h"

extern char** environ;

namespace {
constinit Lasting<std::string> argument_text;
std::string& arguments = argument_text.value;

// The command with its first word made "./NAME" when that word names a file
// of the current directory (DOS runs those first). The name is quoted, the
// rest of the command is left to the interpreter as typed.
std::string FromCurrentDirectory(const std::string& command) {
    size_t end = command.find_first_of(" \t");
    std::string word = command.substr(0, end);
    if (word.empty() || word.find_first_of("\\/:*?") != std::string::npos) return command;
    std::vector<DosEntry> found;
    if (FindDosFiles(word, found) != 0 || found.empty()) return command;
    std::string quoted = "'./";
    for (char c : found[0].host) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += '\'';
    return end == std::string::npos ? quoted : quoted + command.substr(end);
}
}  // namespace

void SetCommandLineArguments(int argc, char** argv) {
    arguments.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
}

std::string CommandLine() {
    size_t start = arguments.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : arguments.substr(start);
}

void RunCommand(const std::string& command) {
    FileError = 0;
    const char* comspec = getenv("COMSPEC");
    const char* interpreter = comspec && *comspec ? comspec : "/bin/sh";
    std::string line = FromCurrentDirectory(command);
    const char* with_command[] = {interpreter, "-c", line.c_str(), nullptr};
    const char* interactive[] = {interpreter, nullptr};
    char* const* argv = const_cast<char* const*>(command.empty() ? interactive : with_command);

    // While the command runs, Ctrl-C and Ctrl-\ are its own, as with system().
    struct sigaction ignore = {}, old_interrupt, old_quit;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, no_mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&no_mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &no_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    Backend().SuspendScreen();
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, interpreter, nullptr, &attributes, argv, environ);
    if (failed) {
        FileError = FileErrorFromErrno(failed);
    } else {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    posix_spawnattr_destroy(&attributes);
    Backend().ResumeScreen();
}

std::string OwnExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return std::string();
    return std::string(path, static_cast<size_t>(length));
}
