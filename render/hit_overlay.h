// The hit-area overlay for room authors: over a finished frame, every area a
// click can reach, outlined and labelled, so what the pointer will hit can be
// seen. A separate drawing step, run last, after everything else of a frame.
#pragma once

#include <cstdint>

#include "platform/gy/gy.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel::render {

// Outline colours (0xRRGGBB) of the four kinds of area.
inline constexpr std::uint32_t kOverlayTableColour = 0xFFE000;
inline constexpr std::uint32_t kOverlayNavigatorColour = 0x30FF30;
inline constexpr std::uint32_t kOverlaySeatColour = 0x30E0FF;
inline constexpr std::uint32_t kOverlayButtonColour = 0xFF40FF;

// The areas of the layer that takes the input: table areas (labelled with the
// table id) and navigator boxes (with their target script); while the dialog
// is open, only its seat areas (seat numbers) and its three buttons. Rectangles
// are drawn as the pointer tests them: table, navigator and button areas
// include their right and bottom edges, seat areas do not. Labels are kept
// inside the window.
void DrawHitOverlay(CGyViewport* viewport, const Room& room, const InteractionState& state);

}  // namespace zel::render
