// The lobby's frame in an SDL window: the lobby renders into a buffer of ours
// and only the rectangles it reports changed are copied into the window's
// pixels and updated on the display, scaled smoothly into the placement's
// rectangle with bars around it. On X11 the window's pixels are a shared
// image put without a round trip (x11_shm_target.h); elsewhere, or with
// ZEL_SDL_PRESENT=surface in the environment (to compare), SDL's window
// surface. The host's layers (banners, notes) are
// blended over the frame where they lie, never into the lobby's own pixels.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdl/lobby_placement.h"
#include "host/sdl/x11_shm_target.h"
#include "include/zel/zel.h"
#include "include/zel/zel_sdl.h"

namespace zel::host {

class FrameWindow {
 public:
  explicit FrameWindow(SDL_Window* window);
  ~FrameWindow();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  // The buffer the lobby renders into, ZEL_FRAME_WIDTH x ZEL_FRAME_HEIGHT XRGB.
  std::uint32_t* Frame() { return frame_.data(); }
  static constexpr int kStride = ZEL_FRAME_WIDTH * 4;

  // Presents `count` rectangles of the frame that changed (and whatever the
  // layers changed since the last call). No rectangle, no frame.
  void PresentChanged(const zel_rect* changed, int count);
  // Shows the whole window again (after an expose, a resize).
  void Redraw();
  // Takes the window's new size: the placement follows, and everything is redrawn.
  void Resized();
  // A host layer (see zel_sdl_set_layer); null pixels remove it. False for a bad index or size.
  bool SetLayer(int index, const std::uint32_t* argb, int width, int height, int x, int y);
  bool HasLayerChanges() const { return !layerDamage_.empty(); }

  const LobbyPlacement& Placement() const { return placement_; }
  void Stats(zel_sdl_stats& stats) const;

 private:
  struct Layer {
    std::vector<std::uint32_t> pixels;
    zel_rect rect{0, 0, 0, 0};
  };
  bool AnyLayer() const;
  // frame_ with the layers over it, in `rect`, into composed_.
  void Compose(const zel_rect& rect);
  // The picture shown: the frame itself, or the composition when a layer shows.
  const std::uint32_t* Shown() const { return AnyLayer() ? composed_.data() : frame_.data(); }
  void CountFrame(std::int64_t windowPixels);
  // The window's pixels to draw into (null: none now), and showing them.
  SDL_Surface* Target();
  void Show(const SDL_Rect* rects, int count);

  SDL_Window* window_;
  std::unique_ptr<X11ShmTarget> shm_;
  std::vector<std::uint32_t> frame_;
  std::vector<std::uint32_t> composed_;
  std::array<Layer, ZEL_SDL_MAX_LAYERS> layers_;
  std::vector<zel_rect> layerDamage_;
  std::vector<zel_rect> damage_;
  std::vector<SDL_Rect> rects_;
  LobbyPlacement placement_;
  long frames_ = 0;
  std::int64_t firstFrameMs_ = -1;
  std::int64_t pixels_ = 0;
  std::int64_t changedPixels_ = 0;
};

}  // namespace zel::host
