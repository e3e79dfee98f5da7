// The mark by which a running kivopop is recognised: an environment variable
// in its child's environment naming the host's process and pseudo-terminal.
#pragma once
#include <string>
#include <sys/types.h>

constexpr char MarkerName[] = "KIVOPOP";
// "<pid>:<pseudo-terminal name>"
std::string MarkerValue(pid_t host, const std::string& terminal_name);
// True when the marker in the environment names a live kivopop whose
// pseudo-terminal is this program's terminal. A marker that names a process
// that has ended, that is not a kivopop, or another terminal is stale.
bool InsideLiveCopy();
