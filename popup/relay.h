// kivopop's relay between the user's terminal and the child: every byte
// relayed both ways, the model fed, Alt-R taken out of the input and turned
// into a pop-up at a safe moment.
#pragma once
#include <string>

struct RelayEnd {
    bool ending = false;  // kivopop has to end (a signal, the terminal gone)
    int signal = 0;       // the signal that ends it (SIGHUP when the terminal went); 0 none
};
// Relays until the child ended and what it wrote went out, or kivopop has
// to end. typed: keys that came before.
RelayEnd RunRelay(const std::string& typed);
// Before kivopop ends: the answer to the status question asked after a
// pop-up is waited for, so that it does not reach the shell that started
// kivopop.
void AwaitStatusAnswer();
