// A small but complete room for the robustness tests and the lobby fuzz
// targets: a Multiplayer table with five seats and a dialog layout, a Machine
// table, three characters, dealers, a navigator, an animation with a sound, a
// jackpot meter, dialog pictures and buttons, and background sounds. Written
// into the working directory.
#pragma once

#include <string>

namespace zel::test {

inline constexpr int kDialogTable = 2001;  // covered by the dialog layout
inline constexpr int kMachineTable = 22001;
// Centres of the tables' pointer areas and of the navigator.
inline constexpr int kDialogTableX = 200, kDialogTableY = 150;
inline constexpr int kMachineTableX = 520, kMachineTableY = 140;
inline constexpr int kNavigatorX = 705, kNavigatorY = 405;

// How big the pictures and sounds are: `full` covers the whole screen with the
// background and draws readable sizes; `tiny` keeps every picture and sound
// small, for the fuzz targets, whose speed depends on the work per event.
enum class RoomMedia { Full, Tiny };

// The pictures and sounds, and scripts/room.dsc made of the room's script
// followed by `extra`, which may only add names: a name defined twice gives
// either definition. The navigator leads to scripts\other.dsc, written as the
// same room. Files can be replaced afterwards to break the room's pictures.
void WriteSmallRoom(const std::string& extra = {}, RoomMedia media = RoomMedia::Full);
// The room's script text alone.
std::string SmallRoomScript();

}  // namespace zel::test
