// The pause of the polling loops, from the backend's clock: one unit is
// calibration / 44 + 1 passes of 1.25 microseconds, so the fixed calibration
// makes a unit last about 1.25 ms. Input ends a pause early.
#include "input/delay.h"

#include "backend.h"
#include "input/input.h"
#include "input/mouse.h"

namespace {
// Passes in one tick of the PC clock (54.9 ms) that make 1.25 ms a unit.
constexpr int32_t Calibration = 44000;


// The pointer follows the mouse: the screen is shown again when it moved.
void FollowPointer(int& row, int& column) {
    int new_row = 0, new_column = 0;
    MousePointerCell(new_row, new_column);
    if (new_row == row && new_column == column) return;
    row = new_row;
    column = new_column;
    if (MousePointerShown()) Backend().Present();
}
}  // namespace

int32_t CalibrateDelay() { return Calibration; }

void Delay(int units, int32_t calibration) {
    if (units <= 0) return;
    Backend().Present();  // the screen appears whole before every pause
    int64_t passes = calibration / 44 + 1;
    if (passes < 1) passes = 1;
    const int64_t duration_ms = (static_cast<int64_t>(units) * passes * 5 / 4 + 500) / 1000;
    const int64_t end = Backend().NowMs() + duration_ms;
    const unsigned arrivals = InputArrivals();
    int row = 0, column = 0;
    MousePointerCell(row, column);
    for (;;) {
        if (KeyWaiting() || InputArrivals() != arrivals) return;
        int64_t now = Backend().NowMs();
        if (now >= end) return;
        int64_t wait = end - now;
        PumpInput(static_cast<int>(wait < 1000000 ? wait : 1000000));
        FollowPointer(row, column);
    }
}

void AwaitInput() {
    Backend().Present();
    const unsigned arrivals = InputArrivals();
    int row = 0, column = 0;
    MousePointerCell(row, column);
    while (!KeyWaiting() && !ResizeWaiting() && InputArrivals() == arrivals && !InputEnded()) {
        PumpInput(-1);
        FollowPointer(row, column);
    }
}
