// Long work that can be left: reading and naming a large directory, sorting
// its names. The work asks WorkGoesOn() often (every few dozen entries).
// Work that has gone on for LongWorkMs hands the question to the backend
// every WorkCheckMs: it takes in the input that came meanwhile and says
// whether to stop (Escape typed, the input ended, the program has to end).
// Shorter work never looks at the input, so keys typed ahead wait for what
// comes after it, and so does work before the first StartWork(). Once
// stopped, work stays stopped until the next StartWork().
#pragma once

inline constexpr int LongWorkMs = 200;
inline constexpr int WorkCheckMs = 20;

void StartWork();
bool WorkGoesOn();
// True once the work since StartWork() was stopped.
bool WorkStopped();
