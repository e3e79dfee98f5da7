// The full-screen help text.
#pragma once

void ShowHelp();
// Waits until a key or the left button alone; neither is used for anything
// else.
void WaitForKeyOrClick();
