// The system's monotonic clock in milliseconds, for the terminal backend's
// clock and the spooler client's deadlines.
#pragma once
#include <cstdint>

int64_t MonotonicMs();
