// The console backend of a pop-up: it shares the real terminal with the host.
// Text memory goes out through the presenter, input comes from the terminal
// through the host's hot-key filter, printing through the system spooler.
#pragma once
#include "popup_host.h"

// Installs it, reading on from the host's input; called at the start of each
// pop-up. The host is lent for the time the pop-up runs.
void InstallPopUpBackend(const PopUpHost& host);
// After a resize during a pop-up: what the presenter may take as shown.
// Set by the frame to text memory as it was filled from the model.
void SetPopUpResizeHandler(void (*handler)());
