// Where the lobby's window opens: the size its scale asks for, but never
// larger than the display's work area (less room for a window manager's
// frame), its shape kept, and fully on that area.
#pragma once

namespace zel::host {

struct WindowBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Room kept for a window manager's frame around the window when the asked
// size does not fit: its borders and title bar.
inline constexpr int kFrameAllowanceWidth = 16;
inline constexpr int kFrameAllowanceHeight = 48;

// A lobby of `lobbyWidth` x `lobbyHeight` at `scale` on the work area `area`
// (width or height 0: unknown; the window then keeps its size and is centred
// by the window system: x and y are -1).
WindowBox FitWindow(double scale, int lobbyWidth, int lobbyHeight, const WindowBox& area);

}  // namespace zel::host
