/*
 * Sizes the lobby's window from its scale, shrinks it if the work area is too small, then centres
 * it.
 */
#include "host/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

#include "host/sdl/lobby_placement.h"

namespace zel::host {

WindowBox FitWindow(double scale, int lobbyWidth, int lobbyHeight, const WindowBox& area) {
  WindowBox box;
  box.width = std::max(1, static_cast<int>(std::lround(lobbyWidth * scale)));
  box.height = std::max(1, static_cast<int>(std::lround(lobbyHeight * scale)));
  if (area.width <= 0 || area.height <= 0) {
    box.x = box.y = -1;
    return box;
  }
  if (box.width > area.width || box.height > area.height) {
    // The frame's room is taken off only in this case: a 1024 x 768 area leaves 1008 x 720.
    const int roomWidth = std::max(1, area.width - kFrameAllowanceWidth);
    const int roomHeight = std::max(1, area.height - kFrameAllowanceHeight);
    const LobbyPlacement fitted = FitLobby(lobbyWidth, lobbyHeight, roomWidth, roomHeight);
    box.width = fitted.width;
    box.height = fitted.height;
  }
  // Counted from the area's own corner, which need not be 0, 0.
  box.x = area.x + (area.width - box.width) / 2;
  box.y = area.y + (area.height - box.height) / 2;
  return box;
}

}  // namespace zel::host
