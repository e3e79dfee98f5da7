// The pause between two polls of the reading loops, from a clock. A pause
// ends early when input arrives, so a key is served at once.
#pragma once
#include <cstdint>

int32_t CalibrateDelay();
// About 1.25 ms a unit; shows the screen first.
void Delay(int units, int32_t calibration);
