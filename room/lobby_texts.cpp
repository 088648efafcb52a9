/*
 * Finds the message number of a table's default game name and turns amounts in hundredths into
 * catalogue text. The name table is filled once, at static initialisation, and only read
 * afterwards. FormatAmount takes wording and separator from the message library on each call and
 * leaves the grouping to GroupDigits.
 */
#include "room/lobby_texts.h"

#include <utility>

#include "platform/text/messages.h"
#include "platform/text/safe_format.h"

namespace zel::room {

// Message number of each game's default name, by game number; -1: none.
const std::array<std::int32_t, 70> DefaultGameNameIds = [] {
  std::array<std::int32_t, 70> ids;
  // 0 is a real message number (games 2 and 19), so games without a name need -1.
  ids.fill(-1);
  const std::pair<int, int> named[] = {
      {1, 11},  {2, 0},   {3, 3},   {4, 4},   {5, 12},  {7, 16},  {10, 10}, {12, 28}, {14, 15},
      {15, 14}, {18, 11}, {19, 0},  {21, 27}, {22, 8},  {24, 24}, {25, 25}, {26, 14}, {31, 4},
      {32, 27}, {53, 53}, {54, 54}, {55, 55}, {56, 56}, {59, 59}, {66, 69}, {67, 69}, {68, 71},
  };
  for (const auto& [game, message] : named) ids[static_cast<std::size_t>(game)] = message;
  return ids;
}();

// Table 53007 gives game 53 and message 53. Division truncates toward zero, so ids -999 to -1 land
// on game 0, which has no name and also gives -1.
std::int32_t DefaultGameNameOfTable(std::int32_t tableId) {
  const std::int32_t gameNo = tableId / 1000;
  if (gameNo < 0 || gameNo >= static_cast<std::int32_t>(DefaultGameNameIds.size())) return -1;
  return DefaultGameNameIds[static_cast<std::size_t>(gameNo)];
}

std::string GroupDigits(std::int64_t value, std::string_view separator) {
  const bool negative = value < 0;
  // Digits from the unsigned magnitude, so the 64-bit minimum cannot overflow.
  std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string reversed;
  int inGroup = 0;
  do {
    if (inGroup == 3) {
      // Digits are collected lowest first, so the separator goes in backwards too and the final
      // reversal restores both: 1234567 with "," builds "765,432,1". Adding it only before a
      // further digit keeps 999 free of a leading separator.
      reversed.append(separator.rbegin(), separator.rend());
      inGroup = 0;
    }
    reversed += static_cast<char>('0' + rest % 10);
    rest /= 10;
    ++inGroup;
  } while (rest != 0);
  if (negative) reversed += '-';
  return {reversed.rbegin(), reversed.rend()};
}

std::string FormatAmount(std::int32_t amount) {
  // Negative amounts take this branch too, with the raw value. From 100 up the remainder is
  // dropped: 123456 shows 1234 units.
  if (amount < 100) return zel::text::SafeFormat(zel::text::MessageText(kMsgAmountCents), amount);
  const std::string separator = zel::text::MessageText(kMsgThousandsSeparator);
  const std::string units = zel::text::MessageText(kMsgAmountUnits);
  const std::size_t number = units.find("%d");
  if (separator.empty() || number == std::string::npos) return zel::text::SafeFormat(units, amount / 100);
  // The grouped digits stand where the catalogue's text takes the number.
  std::string out = units.substr(0, number) + GroupDigits(amount / 100, separator) + units.substr(number + 2);
  return zel::text::SafeFormat(out);
}

}  // namespace zel::room
