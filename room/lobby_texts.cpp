/*
 * Gives a table's game its default name number through an array filled once at start-up, and turns
 * an amount in hundredths into text by loading a message and formatting the number into it.
 */
#include "room/lobby_texts.h"

#include <utility>

#include "platform/text/messages.h"
#include "platform/text/safe_format.h"

namespace zel::room {

// Message number of each game's default name, by game number; -1: none.
const std::array<std::int32_t, 70> DefaultGameNameIds = [] {
  std::array<std::int32_t, 70> ids;
  ids.fill(-1);
  const std::pair<int, int> named[] = {
      {1, 11},  {2, 0},   {3, 3},   {4, 4},   {5, 12},  {7, 16},  {10, 10}, {12, 28}, {14, 15},
      {15, 14}, {18, 11}, {19, 0},  {21, 27}, {22, 8},  {24, 24}, {25, 25}, {26, 14}, {31, 4},
      {32, 27}, {53, 53}, {54, 54}, {55, 55}, {56, 56}, {59, 59}, {66, 69}, {67, 69}, {68, 71},
  };
  for (const auto& [game, message] : named) ids[static_cast<std::size_t>(game)] = message;
  return ids;
}();

std::int32_t DefaultGameNameOfTable(std::int32_t tableId) {
  // Table 53012 gives game 53 and so message 53; table 70000 gives 70, past the array's end, so
  // -1.
  const std::int32_t gameNo = tableId / 1000;
  if (gameNo < 0 || gameNo >= static_cast<std::int32_t>(DefaultGameNameIds.size())) return -1;
  return DefaultGameNameIds[static_cast<std::size_t>(gameNo)];
}

std::string FormatAmount(std::int32_t amount) {
  if (amount < 100) return zel::text::SafeFormat(zel::text::MessageText(kMsgAmountCents), amount);
  // The division drops the hundredths, so 1250 is shown with 12.
  return zel::text::SafeFormat(zel::text::MessageText(kMsgAmountUnits), amount / 100);
}

}  // namespace zel::room
