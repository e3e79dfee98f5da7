// The pause between two polls of the reading loops, from a clock. A pause
// ends early when input arrives, so a key is served at once.
#pragma once
#include <cstdint>

int32_t CalibrateDelay();
// About 1.25 ms a unit; shows the screen first.
void Delay(int units, int32_t calibration);
// The pause of a loop with nothing to do until input comes: shows the
// screen first and lasts until a key, a button press or release or a resize
// arrives (the pointer is followed meanwhile), with no wake-ups in between.
void AwaitInput();
