// Lookups of tables and seats by id that give the same first-match results as
// scanning m_tables and m_seats in array order, in constant time. Built on
// first use for the arrays they are asked about; a room load invalidates them
// (Invalidate), and a change of either array's storage or size rebuilds them
// too, so a stale index can never point outside the arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "room/room_records.h"

namespace zel {

class RoomLookup {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void Invalidate() { built_ = false; }

  // Index of the first table with `id`, or kNone.
  std::size_t FirstTable(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats, std::int32_t id);
  // Indexes of the seats with `tableId`, in array order.
  std::span<const std::size_t> SeatsOf(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats,
                                       std::int32_t tableId);
  // Index of the first seat with `tableId` and `seatNo`, or kNone.
  std::size_t FirstSeat(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats, std::int32_t tableId,
                        std::int32_t seatNo);

 private:
  void Ensure(const std::vector<RoomTable>& tables, const std::vector<RoomSeat>& seats);

  bool built_ = false;
  const RoomTable* tablesData_ = nullptr;
  std::size_t tablesSize_ = 0;
  const RoomSeat* seatsData_ = nullptr;
  std::size_t seatsSize_ = 0;
  std::unordered_map<std::int32_t, std::size_t> firstTable_;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> seatsOfTable_;
};

}  // namespace zel
