// The terminal backend: text memory shown on the terminal through the
// presenter, input from the terminal (or redirected standard input), the
// system print spooler, and the terminal put back at exit and on signals.
#pragma once

// Installs the terminal as the console's backend. When standard output is a
// terminal it switches to the alternate screen and raw input at once. With
// questions_on_stderr, a program whose output alone is redirected still
// asks its questions on the terminal (standard error); without it such a
// program leaves the terminal alone. Closed descriptors 0 to 2 are opened
// on /dev/null first.
void InstallTerminalBackend(bool questions_on_stderr = true);
// Puts the terminal back (also done at exit and on fatal signals).
void RestoreTerminal();
