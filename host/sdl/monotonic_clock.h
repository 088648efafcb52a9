// The backend's clock: milliseconds of CLOCK_MONOTONIC, which the lobby is
// given and a host can compare with its own readings of that clock.
#pragma once

#include <ctime>

#include <cstdint>

namespace zel::host {

inline std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace zel::host
