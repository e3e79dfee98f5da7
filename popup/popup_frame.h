// One pop-up from the host's side: the terminal taken into the pop-up's
// modes over the child's screen, the pop-up reader run in the directory the
// user sees, and the child's screen, cursor and modes put back exactly.
#pragma once
#include <sys/types.h>

// master: the child's pseudo-terminal; shell: the child's process.
void RunPopUpFrame(int master, pid_t shell);
