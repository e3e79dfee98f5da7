// What the kernel tells of a process (its line in /proc), for the tests
// that see whether a program left a child behind or ended one.
#pragma once

struct ProcessStat {
    char state = 0;  // R, S, Z, ...; 0 when the process is gone
    int parent = 0;
};
ProcessStat StatOf(int pid);

// Whether a process has ended: gone, or a zombie waiting for its reaper.
bool ProcessEnded(int pid);
