// The reference host's window: presents the shared viewport (and the host's
// own banner and notes) in an SDL window, copying into the window's surface
// (no renderer: one copy per frame is all a 2D lobby needs), scaled smoothly
// into the placement's rectangle with bars around it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/lobby_placement.h"
#include "platform/gy/gy.h"

namespace zel::host {

class LobbyWindow final : public GyPresenter {
 public:
  explicit LobbyWindow(SDL_Window* window);
  LobbyWindow(const LobbyWindow&) = delete;
  LobbyWindow& operator=(const LobbyWindow&) = delete;

  // A unit ended or a background was installed: show the picture.
  void Present(const GyBitmap& image) override;
  // A unit repainted only `changed`: those rectangles alone are copied and
  // updated on the display.
  void Present(const GyBitmap& image, const std::vector<GyRect>& changed) override;
  // Shows the last picture again (with the overlay, if any).
  void Redraw();
  // A two-line banner of the host's own over the lobby; empty text removes it.
  void SetOverlay(const std::string& title, const std::string& detail);
  // A one-line note of the host's own ("Saved ...", "Sound off") in the
  // lobby's top-left corner; empty text removes it.
  void SetNote(const std::string& text);
  // Where the picture goes in the window (after a resize, a new scale).
  void SetPlacement(const LobbyPlacement& placement);
  // Frames presented so far, and when the first one was (SDL ticks, 0: none yet).
  long FrameCount() const { return frames_; }
  std::uint64_t FirstFrameTicks() const { return firstFrame_; }

 private:
  // Whether a window surface of this format holds pixels as the lobby does.
  static bool SameLayout(std::uint32_t format);
  SDL_Window* window_;
  std::vector<SDL_Rect> rects_;
  const GyBitmap* last_ = nullptr;  // the viewport's presented image, which outlives us
  GyBitmap overlay_;
  GyBitmap note_;
  LobbyPlacement placement_;
  long frames_ = 0;
  std::uint64_t firstFrame_ = 0;
};

}  // namespace zel::host
