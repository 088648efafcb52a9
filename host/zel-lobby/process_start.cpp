#include "host/zel-lobby/process_start.h"

#include <unistd.h>
#include <ctime>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace zel::host {

namespace {

std::int64_t ClockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::int64_t ProcessStartMs() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command's name, in parentheses, may hold spaces: fields are counted after it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Field 22 (starttime) is the 20th after the name.
  for (int i = 0; i < 19 && fields >> field; ++i) {
  }
  long long ticks = 0;
  if (!(fields >> ticks)) return -1;
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  if (perSecond <= 0) return -1;
  // starttime counts from boot, as CLOCK_BOOTTIME does; the monotonic clock
  // differs from it by the time the machine was suspended.
  const std::int64_t sinceStart = ClockMs(CLOCK_BOOTTIME) - ticks * 1000 / perSecond;
  return ClockMs(CLOCK_MONOTONIC) - sinceStart;
}

}  // namespace zel::host
