// The lobby's own texts, by their numbers in the message library, and the
// formatting they share. A text that cannot be loaded is empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::room {

inline constexpr unsigned kMsgSwitching = 604;
// The thousands separator of amounts; a catalogue without it groups nothing.
inline constexpr unsigned kMsgThousandsSeparator = 613;
inline constexpr unsigned kMsgAmountCents = 614;
inline constexpr unsigned kMsgAmountUnits = 615;
inline constexpr unsigned kMsgTableNumber = 616;
inline constexpr unsigned kMsgSecondAmount = 617;
inline constexpr unsigned kMsgFirstAmount = 618;
inline constexpr unsigned kMsgTableInfo = 619;
inline constexpr unsigned kMsgKindMultiplayer = 624;
inline constexpr unsigned kMsgKindMachine = 627;
inline constexpr unsigned kMsgResting = 630;
inline constexpr unsigned kMsgReconnecting = 660;
inline constexpr unsigned kMsgOutOfDate = 661;

// Message number of the default name of each game number 0..69, or -1.
extern const std::array<std::int32_t, 70> DefaultGameNameIds;

// Message number of the default name of the table's game, or -1 (game numbers
// outside the name table included).
std::int32_t DefaultGameNameOfTable(std::int32_t tableId);

// An amount in hundredths of the currency unit as text (messages 614, 615),
// whole units grouped by the catalogue's thousands separator (613).
std::string FormatAmount(std::int32_t amount);

// `value` in decimal with `separator` between groups of three digits.
std::string GroupDigits(std::int64_t value, std::string_view separator);

}  // namespace zel::room
