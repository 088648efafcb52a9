#include "render/draw_list.h"

#include <algorithm>
#include <unordered_set>

namespace zel::render {

std::vector<DrawItem> BuildDrawList(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats) {
  std::unordered_set<std::int32_t> inUse;
  for (const RoomSeat& seat : seats) {
    if (seat.value >= 0) inUse.insert(seat.tableId);
  }
  std::vector<DrawItem> items;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const RoomTable& table = tables[i];
    if (table.dealerFrame < 0) continue;
    // Wraps like the 32-bit sum it is: a frame of 1000 or more on a table in
    // use lands among the idle keys.
    const std::uint32_t base = inUse.count(table.id) != 0 ? 1000u : 2000u;
    const auto key = static_cast<std::int32_t>(base + static_cast<std::uint32_t>(table.dealerFrame));
    items.push_back({key, static_cast<std::int32_t>(i), table.hitY, table.depth});
  }
  for (std::size_t i = 0; i < seats.size(); ++i) {
    const RoomSeat& seat = seats[i];
    if (seat.value < 0) continue;
    items.push_back({0, static_cast<std::int32_t>(i), seat.y, seat.depth});
  }
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.y < b.y;
  });
  return items;
}

}  // namespace zel::render
