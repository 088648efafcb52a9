// The note a won jackpot shows on its meter: a box with the catalogue's text
// over the meter's panel as the camera shows it.
#pragma once

#include "platform/gy/gy.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel::render {

// The screen rectangle that holds the jackpot's panel through the room's
// camera; empty when the panel has no four corners in front of the camera.
GyRect MeterScreenBox(const Room& room, const RoomJackpot& jackpot);

// Draws every note whose jackpot has a meter in the room.
void DrawMeterNotes(CGyViewport* viewport, const Room& room, const std::vector<MeterNote>& notes);
// A note of the lobby's own (a seat alert) centred at the top of the floor.
void DrawTopNote(CGyViewport* viewport, const std::string& text);
// The dialog's seat offer: gold and underlined while it can be pressed.
void DrawSeatOffer(CGyViewport* viewport, const InteractionState::SeatOffer& offer);
// The dialog's favourite star: filled gold when on, an outline when off.
void DrawDialogStar(CGyViewport* viewport, const InteractionState::DialogStar& star);

}  // namespace zel::render
