/*
 * Keeps the running timers in an unsorted vector that each query scans in full or up to its match.
 * Start, Stop and StopAll edit the vector; TakeDue hands out one firing per call and moves that
 * timer on.
 */
#include "platform/win/timer_table.h"

#include <algorithm>

namespace zel::win {

void TimerTable::Start(std::uint64_t owner, int id, std::uint64_t periodMs, std::uint64_t now) {
  const std::uint64_t period = std::clamp(periodMs, kMinPeriodMs, kMaxPeriodMs);
  // Dropping the old entry first keeps one entry per owner and id, which Due relies on when it
  // returns its first match.
  Stop(owner, id);
  timers_.push_back(Timer{owner, id, period, now + period, nextOrder_++});
}

void TimerTable::Stop(std::uint64_t owner, int id) {
  std::erase_if(timers_, [owner, id](const Timer& t) { return t.owner == owner && t.id == id; });
}

void TimerTable::StopAll(std::uint64_t owner) {
  std::erase_if(timers_, [owner](const Timer& t) { return t.owner == owner; });
}

std::optional<std::uint64_t> TimerTable::NextDue() const {
  std::optional<std::uint64_t> due;
  for (const Timer& t : timers_) {
    if (!due || t.due < *due) due = t.due;
  }
  return due;
}

std::optional<std::uint64_t> TimerTable::Due(std::uint64_t owner, int id) const {
  for (const Timer& t : timers_) {
    if (t.owner == owner && t.id == id) return t.due;
  }
  return std::nullopt;
}

std::optional<TimerTable::Fired> TimerTable::TakeDue(std::uint64_t limit) {
  Timer* next = nullptr;
  for (Timer& t : timers_) {
    if (t.due > limit) continue;
    if (next == nullptr || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
  }
  if (next == nullptr) return std::nullopt;
  const Fired fired{next->owner, next->id, next->due};
  // Counts from the due time, not from `limit`: due 100, period 50, limit 220 fires for 100, 150
  // and 200, leaving 250.
  next->due += next->period;
  return fired;
}

}  // namespace zel::win
