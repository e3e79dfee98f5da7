// One pop-up from the host's side: the terminal taken into the pop-up's
// modes over the child's screen, the pop-up reader run in the directory the
// user sees, and the child's screen, cursor and modes put back exactly.
#pragma once
#include "popup_host.h"

// host: what the pop-up takes of the host while it runs.
void RunPopUpFrame(const PopUpHost& host);
