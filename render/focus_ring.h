// The keyboard focus ring: a frame around the focused item, drawn as the last
// step of a frame, on top of everything else, so that moving the focus changes
// only the ring's rectangles.
#pragma once

#include "platform/gy/gy.h"
#include "render/interaction_state.h"

namespace zel::render {

// The ring's thickness in pixels, drawn just outside the focus rectangle: a
// dark edge, a 2-pixel band and a light edge.
inline constexpr int kFocusRingWidth = 4;

// The area the ring covers (the focus rectangle grown by the ring's width);
// empty while no item holds the focus.
GyRect FocusRingArea(const Focus& focus);

// Draws the ring of `focus`; nothing when no item holds the focus.
void DrawFocusRing(CGyViewport* viewport, const Focus& focus);

}  // namespace zel::render
