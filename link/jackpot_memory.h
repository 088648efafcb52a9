// What the component last said of each jackpot, kept across room changes: a
// room entered later shows its meters at the known amounts at once instead of
// counting up from nothing, and a report below the last amount is a win.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "room/room.h"

namespace zel::link {

inline constexpr unsigned kMsgJackpotWon = 640;
inline constexpr unsigned kMsgJackpotAmount = 641;
inline constexpr unsigned kMsgJackpotSeparator = 642;

// The note of a jackpot won at `amount` (whole units, always grouped):
// "Jackpot won: $87,615" (messages 640 to 642).
[[nodiscard]] std::string JackpotWonText(std::int32_t amount);

struct JackpotWin {
  std::int32_t id = 0;
  std::int32_t amount = 0;  // what the jackpot stood at when it was won
  friend bool operator==(const JackpotWin&, const JackpotWin&) = default;
};

class JackpotMemory {
 public:
  // Ids beyond this many are not kept: a component naming ever new ids cannot
  // grow the memory without bound.
  static constexpr std::size_t kMaxJackpots = 4096;

  // Notes every amount of the component's jackpot lines; returns the jackpots
  // whose amount fell below the one noted before, in line order.
  std::vector<JackpotWin> Remember(std::string_view lines);
  std::optional<std::int32_t> AmountOf(std::int32_t id) const;
  // Every meter of `room` whose jackpot is known shows its amount at once.
  void Restore(Room& room) const;
  std::size_t size() const { return amounts_.size(); }

 private:
  std::unordered_map<std::int32_t, std::int32_t> amounts_;
};

}  // namespace zel::link
