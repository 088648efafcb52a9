// The window timers of one backend: a table of due times on the backend's
// clock, with the rules window systems give their timers.
//
//   TimerTable timers;
//   timers.Start(window, 3, 50, now);               // restarts timer 3 of `window`
//   while (auto fired = timers.TakeDue(now)) handler(fired->owner, fired->id);
//
// Rules:
// - A timer belongs to an owner (a window's key) and is known by its number.
//   Starting a running timer restarts it from `now` with the new period.
// - Periods are clamped to 10 .. 0x7FFFFFFF ms.
// - TakeDue gives the earliest timer due by the limit, ties in the order the
//   timers were (re)started, and re-arms it one period later before the
//   caller runs its handler: so a handler that stops or restarts it wins, and
//   a periodic timer keeps its place among those falling due with it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zel::win {

class TimerTable {
 public:
  static constexpr std::uint64_t kMinPeriodMs = 10;
  static constexpr std::uint64_t kMaxPeriodMs = 0x7FFFFFFF;

  struct Fired {
    std::uint64_t owner = 0;
    int id = 0;
    std::uint64_t due = 0;  // the time it fell due
  };

  void Start(std::uint64_t owner, int id, std::uint64_t periodMs, std::uint64_t now);
  void Stop(std::uint64_t owner, int id);
  void StopAll(std::uint64_t owner);

  // The earliest due time of any timer.
  std::optional<std::uint64_t> NextDue() const;
  // The due time of one timer, if it runs.
  std::optional<std::uint64_t> Due(std::uint64_t owner, int id) const;
  // The earliest timer due at or before `limit`, re-armed; none when no timer is due.
  std::optional<Fired> TakeDue(std::uint64_t limit);

 private:
  struct Timer {
    std::uint64_t owner;
    int id;
    std::uint64_t period;
    std::uint64_t due;
    std::uint64_t order;  // when it was (re)started: breaks ties of equal due time
  };

  std::vector<Timer> timers_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace zel::win
