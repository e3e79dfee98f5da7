// What a pop-up is handed of kivopop's host for the time it runs: the
// child it pops up over, and the host's input that it reads on from.
#pragma once
#include <sys/types.h>

#include <string>

#include "hot_key_filter.h"

struct PopUpHost {
    int master;   // the child's pseudo-terminal
    pid_t shell;  // the child's process
    // The filter on the terminal's input (hot keys in a pop-up are dropped)
    // and the input bytes read after the hot key, which belong to the
    // pop-up first; both go on with the host after the pop-up.
    HotKeyFilter& input_filter;
    std::string& pending_input;
    // Acts on the signals that came: a new window size goes to the child's
    // pseudo-terminal and the model at once, raw mode comes back after a
    // stop. Returns true when the pop-up must be drawn again (a new size,
    // or continued after a stop).
    bool (*serve_signals)();
    // True once kivopop has to end (SIGTERM, SIGHUP, the terminal gone).
    bool (*ending)();
};
