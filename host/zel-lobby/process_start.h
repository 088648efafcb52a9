// When this process was started (its exec), on the monotonic clock in
// milliseconds, so start-up figures count what a user waits for: loading the
// program and its libraries too.
#pragma once

#include <cstdint>

namespace zel::host {

// From the kernel's record of the process (/proc/self/stat, in clock ticks,
// usually 10 ms); -1 when it cannot be read.
std::int64_t ProcessStartMs();

}  // namespace zel::host
