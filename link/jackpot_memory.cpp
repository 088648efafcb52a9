/*
 * Keeps the last reported amount per jackpot id and compares each new report with it. Remember
 * feeds the map from text lines and returns the drops as wins, Restore copies the map into the
 * meters of a room, and JackpotWonText words a win for display.
 */
#include "link/jackpot_memory.h"

#include <algorithm>

#include "link/jackpot_line.h"
#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "room/lobby_texts.h"

namespace zel::link {

std::string JackpotWonText(std::int32_t amount) {
  // The texts nest: 87615 is grouped with the catalogue's separator, put into the amount pattern,
  // and that result into the sentence.
  const std::string digits = zel::room::GroupDigits(amount, zel::text::MessageText(kMsgJackpotSeparator));
  const std::string shown = zel::text::SafeFormat(zel::text::MessageText(kMsgJackpotAmount), digits);
  return zel::text::SafeFormat(zel::text::MessageText(kMsgJackpotWon), shown);
}

std::vector<JackpotWin> JackpotMemory::Remember(std::string_view lines) {
  std::vector<JackpotWin> wins;
  std::size_t pos = 0;
  while (pos < lines.size()) {
    // The last line may lack a line feed: find then gives npos, which min cuts to the text's size,
    // and the loop ends after it.
    const std::size_t end = std::min(lines.find('\n', pos), lines.size());
    if (const auto line = ScanJackpotLine(lines.substr(pos, end - pos))) {
      const auto known = amounts_.find(line->id);
      if (known != amounts_.end()) {
        // The win carries the old amount: 500 followed by 120 reports 500, and 120 becomes the new
        // mark.
        if (line->amount < known->second) wins.push_back({line->id, known->second});
        known->second = line->amount;
      } else if (amounts_.size() < kMaxJackpots) {
        amounts_.emplace(line->id, line->amount);
      }
    }
    pos = end + 1;
  }
  return wins;
}

std::optional<std::int32_t> JackpotMemory::AmountOf(std::int32_t id) const {
  const auto known = amounts_.find(id);
  if (known == amounts_.end()) return std::nullopt;
  return known->second;
}

void JackpotMemory::Restore(Room& room) const {
  for (RoomJackpot& jackpot : room.jackpots) {
    CJackpotMeter* meter = jackpot.meter.get();
    const auto known = amounts_.find(jackpot.id);
    if (meter == nullptr || known == amounts_.end()) continue;
    meter->target = known->second;
    // Setting the shown count as well as the target leaves the meter nothing to run through.
    meter->shown = known->second;
  }
}

}  // namespace zel::link
