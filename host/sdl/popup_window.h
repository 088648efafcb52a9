// The lobby's popup on the screen: asked of the lobby when it changes, drawn
// with a tool window's thin border, scaled as the lobby is, and placed where
// the lobby puts it, counted from the lobby's corner in the host's window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdl/lobby_placement.h"
#include "host/sdl/popup_surface.h"
#include "include/zel/zel.h"

namespace zel::host {

class PopupWindow {
 public:
  explicit PopupWindow(SDL_Window* host);

  // Shows, moves, repaints or hides the popup as the lobby now has it.
  // `pointer` is the pointer's last place in the host window's pixels.
  void Update(zel_lobby* lobby, const LobbyPlacement& placement, SDL_Point pointer);
  void Hide();
  bool Shown() const { return shown_; }
  // Repaints what the window system lost; true when something was repainted.
  bool RepaintExposed();
  // Whether an SDL window event belongs to the popup (its expose events).
  bool Owns(std::uint32_t windowId) const;
  void Repaint();

 private:
  bool EnsureSurface();

  SDL_Window* host_;
  std::unique_ptr<PopupSurface> surface_;
  bool triedSurface_ = false;
  bool shown_ = false;
  std::vector<std::uint32_t> pixels_;  // as shown, scaled
  int width_ = 0;
  int height_ = 0;
};

// Where a popup of `size` (screen pixels) goes when its surface would catch
// clicks: moved off the pointer (below it, or above when the display ends),
// so it never lies under the pointer. `where` is the place the lobby gave;
// `screenBottom` the display's last row.
SDL_Rect KeepOffPointer(const SDL_Rect& where, SDL_Point pointer, int screenBottom);

}  // namespace zel::host
