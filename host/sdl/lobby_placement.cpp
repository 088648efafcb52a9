/*
 * Compares the window's shape with the lobby's in whole numbers, fills the limiting side, rounds
 * the other and halves what is left over.
 */
#include "host/sdl/lobby_placement.h"

#include <algorithm>

namespace zel::host {

LobbyPlacement FitLobby(int lobbyWidth, int lobbyHeight, int windowWidth, int windowHeight) {
  LobbyPlacement p;
  p.lobbyWidth = lobbyWidth;
  p.lobbyHeight = lobbyHeight;
  windowWidth = std::max(windowWidth, 1);
  // At least 1 x 1, so the picture's sides, which ToLobbyX and ToLobbyY divide by, are never 0.
  windowHeight = std::max(windowHeight, 1);
  // Whole-pixel sizes; the side that limits the fit is filled exactly.
  if (static_cast<long long>(windowWidth) * lobbyHeight <= static_cast<long long>(windowHeight) * lobbyWidth) {
    p.width = windowWidth;
    // 800 x 465 in 1000 x 1000: (465000 + 400) / 800 gives 581, and top becomes 209.
    p.height = std::max(
        1, static_cast<int>((static_cast<long long>(windowWidth) * lobbyHeight + lobbyWidth / 2) / lobbyWidth));
  } else {
    p.height = windowHeight;
    p.width = std::max(
        1, static_cast<int>((static_cast<long long>(windowHeight) * lobbyWidth + lobbyHeight / 2) / lobbyHeight));
  }
  p.left = (windowWidth - p.width) / 2;
  p.top = (windowHeight - p.height) / 2;
  return p;
}

}  // namespace zel::host
