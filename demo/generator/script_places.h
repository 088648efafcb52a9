// Where the demo's scripts put what its pictures must fit around: the jackpot
// panels of a room, in lobby pixels as the lobby projects them, and the seats
// of the table dialog's layouts. Read from the scripts themselves, so the art
// follows them when a panel or a seat moves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "demo/generator/point.h"
#include "platform/gy/gy_types.h"
#include "script/value_forms.h"

namespace demo {

// A room's meter panels in the camera's space and the camera that shows them.
struct RoomPanels {
  // Corners as the script gives them: top left, top right, bottom right, bottom left.
  std::vector<std::array<zel::Vec3, 4>> panels;
  float fov = 0.9f;
  zel::CMatrix view;
  // A point of the camera's space in lobby pixels, where the lobby draws it.
  Pt Project(double x, double y, double z) const;
  // `panel` widened in its own plane by `margin` pixels of its face picture
  // (faceWidth x faceHeight, stretched over the panel), projected: corners in
  // the panel's order.
  std::array<Pt, 4> Outline(const std::array<zel::Vec3, 4>& panel, double margin, int faceWidth, int faceHeight) const;
};

// The seats of one dialog layout: the top-left point of each seat's character
// picture, relative to the top-left of the layout's table picture.
struct DialogSeats {
  std::string tablePicture;  // as the script names the file: "pics\dlg_poker.bmp"
  std::vector<Pt> seats;
};

// Both read a room script with its includes (paths relative to the current
// directory, as the lobby reads them from its root). False, with `error`
// naming the file, when a file cannot be read or a panel lacks corners.
bool ReadRoomPanels(const std::string& path, RoomPanels& out, std::string& error);
// `tabHeight` is the height of the dialog's tab picture: the table position is
// measured from the tab's bottom.
bool ReadDialogSeats(const std::string& path, int tabHeight, std::vector<DialogSeats>& out, std::string& error);

}  // namespace demo
