// The seat record of a seat number at a table of the small room, for the
// robustness tests that look at what a bad input left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "control/zel_ctrl.h"
#include "tests/common/small_room.h"

namespace zel::test {

// A test failure when the room has no such seat.
inline const RoomSeat& SeatOf(const CZELCtrl& ctrl, std::int32_t tableId, std::int32_t seatNo) {
  for (const RoomSeat& seat : ctrl.room().seats) {
    if (seat.tableId == tableId && seat.seatNo == seatNo) return seat;
  }
  static const RoomSeat none;
  ADD_FAILURE() << "no seat " << seatNo << " at table " << tableId;
  return none;
}

}  // namespace zel::test
