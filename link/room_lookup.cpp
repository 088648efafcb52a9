/*
 * Answers table and seat queries from two hash maps that hold array indexes. Every query passes
 * through Ensure first, which rebuilds both maps when they no longer belong to the arrays given,
 * so callers need no separate build step.
 */
#include "link/room_lookup.h"

namespace zel {

void RoomLookup::Ensure(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats) {
  // Only address and size are compared. Ids changed in place within the same storage go unnoticed
  // until Invalidate is called.
  if (built_ && tablesData_ == tables.data() && tablesSize_ == tables.size() && seatsData_ == seats.data() &&
      seatsSize_ == seats.size()) {
    return;
  }
  firstTable_.clear();
  seatsOfTable_.clear();
  firstTable_.reserve(tables.size());
  // try_emplace keeps the first entry: with ids 7, 9, 7 the id 7 stays at index 0.
  for (std::size_t i = 0; i < tables.size(); ++i) firstTable_.try_emplace(tables[i].id, i);
  for (std::size_t i = 0; i < seats.size(); ++i) seatsOfTable_[seats[i].tableId].push_back(i);
  tablesData_ = tables.data();
  tablesSize_ = tables.size();
  seatsData_ = seats.data();
  seatsSize_ = seats.size();
  built_ = true;
}

std::size_t RoomLookup::FirstTable(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats,
                                   std::int32_t id) {
  Ensure(tables, seats);
  const auto found = firstTable_.find(id);
  return found == firstTable_.end() ? kNone : found->second;
}

std::span<const std::size_t> RoomLookup::SeatsOf(const std::vector<RoomTable>& tables,
                                                 const std::vector<RoomSeat>& seats, std::int32_t tableId) {
  Ensure(tables, seats);
  const auto found = seatsOfTable_.find(tableId);
  if (found == seatsOfTable_.end()) return {};
  // The span views a vector inside the map, so it must not be kept past the next rebuild.
  return found->second;
}

std::size_t RoomLookup::FirstSeat(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats,
                                  std::int32_t tableId, std::int32_t seatNo) {
  // A table has a handful of seats: the first match among them is the first in the array.
  for (std::size_t i : SeatsOf(tables, seats, tableId)) {
    if (seats[i].seatNo == seatNo) return i;
  }
  return kNone;
}

}  // namespace zel
