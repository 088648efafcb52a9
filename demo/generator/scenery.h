// The demo casino's pictures: rooms, tables, machines, arrows, animations,
// the table dialog and the jackpot meters. Each function writes its files
// into `dir` (the demo's pics folder).
#pragma once

#include <string>
#include <vector>

#include "demo/generator/script_places.h"

namespace demo {

// The meters' face picture; the frames on the walls are measured in its pixels.
inline constexpr int kMeterFaceWidth = 300;
inline constexpr int kMeterFaceHeight = 40;
// How far outside the panel the frame on the wall begins, in face pixels: the
// lobby draws the digits over the whole panel, so they end inside the frame.
inline constexpr double kMeterFrameOpening = 2;

// Height of the dialog's tab picture; the scripts place the table picture below it.
inline constexpr int kDialogTabHeight = 34;
// The enlarged table pictures of the dialog (per frame) and the dialog's
// player pictures, whose boxes the chairs fill.
inline constexpr int kDialogTableWidth = 480;
inline constexpr int kDialogTableHeight = 200;
inline constexpr int kDialogPlayerWidth = 64;
inline constexpr int kDialogPlayerHeight = 96;

// The rooms' walls carry the frames of the meter panels the scripts place there.
void WriteMainFloor(const std::string& dir, const RoomPanels& panels);
void WriteSalon(const std::string& dir, const RoomPanels& panels);
void WritePeople(const std::string& dir);
void WriteArrows(const std::string& dir);
void WriteAnimations(const std::string& dir);
// The enlarged tables show a chair at every seat of the layouts that use them.
void WriteDialog(const std::string& dir, const std::vector<DialogSeats>& layouts);
void WriteJackpots(const std::string& dir);

}  // namespace demo
