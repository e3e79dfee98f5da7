// Whether this terminal is already hosted by a running kivopop. The
// terminal itself tells: a pseudo-terminal whose other side a live kivopop
// holds. The variable kivopop puts into its child's environment only names
// the copy to look at first.
#pragma once
#include <string>
#include <sys/types.h>

constexpr char MarkerName[] = "KIVOPOP";
// "<pid>:<pseudo-terminal name>"
std::string MarkerValue(pid_t host, const std::string& terminal_name);
// True when standard input is a pseudo-terminal whose master a live kivopop
// (not this process) holds open. Works whatever the environment says, so
// that a copy started through `env -i`, `su -` or `sudo -i` is recognised
// and a forged or stale marker stops no start.
bool InsideLiveCopy();
// The pseudo-terminal number in "tty-index:" of a master's /proc fdinfo
// text; -1 when it has none.
long MasterIndexInFdinfo(const std::string& fdinfo);
