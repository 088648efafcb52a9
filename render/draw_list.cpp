#include "render/draw_list.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace zel::render {

DrawKind DealerKindOf(bool tableInUse, std::int32_t dealerFrame) {
  // The dealer's kind and frame were once packed into one 32-bit key
  // (1000 + frame playing, 2000 + frame idle); a frame that moved the key
  // into the next band, or past the 32-bit range, changed the picture, and
  // scripts may rely on that.
  const std::int64_t key = (tableInUse ? 1000 : 2000) + std::int64_t{dealerFrame};
  if (key > std::numeric_limits<std::int32_t>::max()) return DrawKind::PlayingDealer;
  return key < 2000 ? DrawKind::PlayingDealer : DrawKind::IdleDealer;
}

std::vector<DrawItem> BuildDrawList(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats) {
  std::unordered_set<std::int32_t> inUse;
  for (const RoomSeat& seat : seats) {
    if (seat.value >= 0) inUse.insert(seat.tableId);
  }
  std::vector<DrawItem> items;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const RoomTable& table = tables[i];
    if (table.dealerFrame < 0) continue;
    const DrawKind kind = DealerKindOf(inUse.contains(table.id), table.dealerFrame);
    items.push_back({kind, static_cast<std::int32_t>(i), table.hitY, table.depth});
  }
  for (std::size_t i = 0; i < seats.size(); ++i) {
    const RoomSeat& seat = seats[i];
    if (seat.value < 0) continue;
    items.push_back({DrawKind::Character, static_cast<std::int32_t>(i), seat.y, seat.depth});
  }
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.y < b.y;
  });
  return items;
}

}  // namespace zel::render
