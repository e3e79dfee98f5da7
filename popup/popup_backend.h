// The console backend of a pop-up: it shares the real terminal with the host.
// Text memory goes out through the presenter, input comes from the terminal
// through the host's hot-key filter, printing through the system spooler.
#pragma once

// Installs it; called at the start of each pop-up.
void InstallPopUpBackend();
// After a resize during a pop-up: what the presenter may take as shown.
// Set by the frame to text memory as it was filled from the model.
void SetPopUpResizeHandler(void (*handler)());
