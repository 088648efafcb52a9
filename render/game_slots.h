// Game-slot lookups by table id that never index outside the arrays: a table
// id whose game number (id / 1000) is outside the slots has no game and no
// default name.
#pragma once

#include <array>
#include <cstdint>

#include "control/zel_ctrl.h"
#include "room/room_rules.h"

namespace zel::lobby {

inline const RoomGame* GameOfTable(const std::array<RoomGame, kGameSlotCount>& games, std::int32_t tableId) {
  const int slot = zel::room::GameSlotOf(tableId);
  return slot < 0 ? nullptr : &games[static_cast<std::size_t>(slot)];
}

// Message number of the default name of the table's game, or -1 (game numbers
// outside the name table included).
inline std::int32_t DefaultGameNameOfTable(std::int32_t tableId) {
  const std::int32_t gameNo = tableId / 1000;
  if (gameNo < 0 || gameNo >= static_cast<std::int32_t>(DefaultGameNameIds.size())) return -1;
  return DefaultGameNameIds[static_cast<std::size_t>(gameNo)];
}

}  // namespace zel::lobby
