// The depth-ordered list of dealers and seated characters the frame renderer
// draws, rebuilt on every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "room/room_records.h"

namespace zel::render {

struct DrawItem {
  // 0: the character of m_seats[index]; 1000 + dealerFrame: the playing dealer
  // of m_tables[index]; 2000 + dealerFrame: its idle dealer.
  std::int32_t key = 0;
  std::int32_t index = 0;
  std::int32_t y = 0;
  std::int32_t depth = 0;
};

// Dealers of tables with a dealer frame (in table order), then characters of
// occupied seats (in seat order), sorted by (depth, y); equal pairs keep that
// order.
std::vector<DrawItem> BuildDrawList(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats);

}  // namespace zel::render
