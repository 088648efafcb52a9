// The table dialog: tab, panel, the open table with its dealer, the seated
// characters and their names, the table's number and amounts, and the three
// buttons. Texts go through the viewport's device context.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel::render {

// Who sits at a table, by seat number 1..kMaxDialogSeats: the first record of
// a seat number counts, as the server updates only that one.
struct DialogSeating {
  std::array<std::int32_t, kMaxDialogSeats> occupancy;  // the user's character number, or -1
  std::array<std::string, kMaxDialogSeats> names;
  int taken = 0;
};
DialogSeating SeatingOf(const std::vector<RoomSeat>& seats, std::int32_t tableId);

// The watch button cannot stay hovered or pressed for an empty table.
void SettleDialogButtons(InteractionState& state, const Room& room);

// The whole dialog of state.dialogTable.
void DrawTableDialog(CGyViewport* viewport, const Room& room, const InteractionState& state,
                     const TableAmountsSource& amounts);

// The title over the tab and the three button labels, from the message
// catalogue (drawn when the script's pictures carry none).
void DrawDialogLabels(CGyViewport* viewport, const Room& room, const InteractionState& state);

// One layout's part: table, dealer, characters and texts.
void DrawDialogLayout(CGyViewport* viewport, const Room& room, const TableDialogLayout& layout,
                      const DialogSeating& seating, std::int32_t tableNumber, TableAmounts amounts);

}  // namespace zel::render
