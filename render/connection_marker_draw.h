// The small "reconnecting" marker in the lobby's top-right corner, drawn
// while the casino's server is away and the room shows what it last knew.
#pragma once

#include "platform/gy/gy.h"

namespace zel::render {

// Draws the marker's text (from the message catalogue) on a dark box; with
// no text in the catalogue nothing is drawn.
void DrawConnectionMarker(CGyViewport* viewport);

}  // namespace zel::render
