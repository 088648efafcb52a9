// The depth-ordered list of dealers and seated characters the frame renderer
// draws, rebuilt on every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "room/room_records.h"

namespace zel::render {

enum class DrawKind { Character, PlayingDealer, IdleDealer };

struct DrawItem {
  DrawKind kind = DrawKind::Character;
  // Into the room's seats for a character, into its tables for a dealer.
  std::int32_t index = 0;
  std::int32_t y = 0;
  std::int32_t depth = 0;
};

// Dealers of tables with a dealer frame (in table order), then characters of
// occupied seats (in seat order), sorted by (depth, y); equal pairs keep that
// order.
std::vector<DrawItem> BuildDrawList(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats);

// Which dealer picture a table shows. A table in use shows its playing dealer
// for frames up to 999 and its idle one from 1000 on; a table without users
// shows its idle dealer; a frame so large that 1000 or 2000 more passes the
// 32-bit range shows the playing dealer.
DrawKind DealerKindOf(bool tableInUse, std::int32_t dealerFrame);

}  // namespace zel::render
