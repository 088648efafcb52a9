// Where the lobby's picture lies in the host's window: scaled to fit, its
// shape kept, centred between bars. Pointer positions map back to the lobby
// pixel under them, and lobby positions (the popup's) forward to the window.
#pragma once

namespace zel::host {

struct LobbyPlacement {
  int lobbyWidth = 800;
  int lobbyHeight = 465;
  // The picture's rectangle in window pixels.
  int left = 0;
  int top = 0;
  int width = 800;
  int height = 465;

  // The lobby pixel under window pixel (x, y); outside the picture it lies
  // outside 0..lobbyWidth-1 / 0..lobbyHeight-1.
  int ToLobbyX(int x) const { return FloorDiv((x - left) * lobbyWidth, width); }
  int ToLobbyY(int y) const { return FloorDiv((y - top) * lobbyHeight, height); }
  // A lobby length or offset in window pixels.
  int ToWindowWidth(int w) const { return FloorDiv(w * width + lobbyWidth / 2, lobbyWidth); }
  int ToWindowHeight(int h) const { return FloorDiv(h * height + lobbyHeight / 2, lobbyHeight); }
  bool IsUnscaled() const { return width == lobbyWidth && height == lobbyHeight; }

  static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};

// The largest picture of the lobby's shape that fits a window of
// `windowWidth` x `windowHeight`, centred.
LobbyPlacement FitLobby(int lobbyWidth, int lobbyHeight, int windowWidth, int windowHeight);

}  // namespace zel::host
