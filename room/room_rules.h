// Small rules of the room model that other layers apply too: which game slot
// a table id falls into, and the random pause between animation runs.
#pragma once

#include <array>
#include <cstdint>

#include "room/room_records.h"

namespace zel::room {

// The game slot of a table id (id / 1000, truncating), or -1 when that game
// number has no slot (outside 0..99, negative ids included).
inline int GameSlotOf(std::int32_t tableId) {
  const std::int32_t game = tableId / 1000;
  return (game >= 0 && game < kGameSlotCount) ? static_cast<int>(game) : -1;
}

// The kind of a table's game; a table without a slot counts as kind 0.
template <class Games>
GameKind KindOfTable(const Games& games, std::int32_t tableId) {
  const int slot = GameSlotOf(tableId);
  return slot < 0 ? GameKindNone : games[static_cast<std::size_t>(slot)].kind;
}

// The game slot of a table, or null when its game number has none.
inline const RoomGame* GameOfTable(const std::array<RoomGame, kGameSlotCount>& games, std::int32_t tableId) {
  const int slot = GameSlotOf(tableId);
  return slot < 0 ? nullptr : &games[static_cast<std::size_t>(slot)];
}

// The pause before an animation's next run: 0 when both bounds are equal,
// otherwise minDelay + (tick mod (maxDelay - minDelay)) on unsigned 32-bit
// values, so any bounds (also maxDelay below minDelay) give a defined result.
inline std::int32_t AnimationPause(std::int32_t minDelay, std::int32_t maxDelay, std::uint32_t tick) {
  if (minDelay == maxDelay) return 0;
  const std::uint32_t span = static_cast<std::uint32_t>(maxDelay) - static_cast<std::uint32_t>(minDelay);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(minDelay) + tick % span);
}

}  // namespace zel::room
