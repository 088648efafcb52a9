// The renderer: one picture of the lobby from a room and the interaction
// state, drawn into a viewport on top of its background. It only draws; the
// caller opens and ends the viewport's drawing unit.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gy/gy.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel::render {

// The two amounts the table dialog shows, in hundredths of the currency unit.
struct TableAmounts {
  std::int32_t first = 0;
  std::int32_t second = 0;
};
// Asked for the open table's amounts once for every dialog layout that covers
// it, while the dialog is drawn.
using TableAmountsSource = std::function<TableAmounts(std::int32_t tableId)>;

// Whether the meters' work textures are composed before their quads are
// drawn, composed only when what a meter shows differs from what its texture
// was last composed with, or drawn as the frame's previous pass left them.
enum class MeterWindows { Compose, ComposeChanged, AsComposed };

// Dealers and seated characters interleaved by (depth, y), then animations,
// navigators, jackpot meters, when open, the table dialog, the keyboard
// focus ring, and while the casino's server is away the reconnecting marker.
void DrawRoom(CGyViewport* viewport, const Room& room, const InteractionState& state, const TableAmountsSource& amounts,
              MeterWindows windows = MeterWindows::Compose);

}  // namespace zel::render
