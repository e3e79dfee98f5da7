// The child kivopop hosts: the user's shell (or the given command) on a
// pseudo-terminal of its own, with the marker of this copy in its
// environment; its window size, and its exit status once it ended.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Starts the command (the shell when empty) on a new pseudo-terminal of the
// given size, in the given terminal modes (a termios; null for the
// system's). False, with a message, when there is no pseudo-terminal.
bool StartChild(const std::vector<std::string>& command, int rows, int columns, const void* modes);
// The pseudo-terminal's master side (non-blocking); -1 once closed.
int ChildMaster();
pid_t ChildProcess();
// Looks whether the child ended or was stopped, without waiting.
void ReapChild();
bool ChildEnded();
// True once after the child was stopped (SIGSTOP, or a stop key it did not
// take): kivopop then stops with it.
bool TakeChildStop();
// The child goes on after kivopop was continued.
void ContinueChild();
// The exit status (128 + signal when it was killed).
int ChildStatus();
// The window size of the child's pseudo-terminal; the child's process
// group gets SIGWINCH.
void ResizeChild(int rows, int columns);
// As from a closed terminal: the master side closed, the hang-up sent to
// the child.
void HangUpChild();
// Waits at most timeout_ms for the child to end (after a hang-up), so that
// kivopop never ends before the shell it hosts.
void AwaitChildEnd(int timeout_ms);
// The master side closed (when still open).
void CloseChildMaster();
