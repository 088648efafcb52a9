// The small "reconnecting" marker in the lobby's top-right corner, drawn
// while the casino's server is away (or its feed has gone quiet) and the room
// shows what it last knew.
#pragma once

#include "platform/gy/gy.h"
#include "room/lobby_texts.h"

namespace zel::render {

// Draws the marker's text (message `message` of the catalogue: reconnecting,
// or out of date) on a dark box; with no text in the catalogue nothing is drawn.
void DrawConnectionMarker(CGyViewport* viewport, unsigned message = zel::room::kMsgReconnecting);

}  // namespace zel::render
