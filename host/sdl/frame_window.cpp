/*
 * Shows a fixed-size frame in an SDL window, blending layers over it and sending only changed
 * areas to the display where it can. SetLayer merely stores pixels and damage; PresentChanged
 * joins that damage with the caller's rectangles, composes, draws and shows. Redraw does the same
 * for the whole window, and Resized runs it after working out the new placement. Both drawing
 * paths call Target before Show, because Target settles whether the shared image or SDL's own
 * surface is in use.
 */
#include "host/sdl/frame_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/sdl/monotonic_clock.h"
#include "host/sdl/smooth_scale.h"

namespace zel::host {

namespace {

constexpr int kWidth = ZEL_FRAME_WIDTH;
constexpr int kHeight = ZEL_FRAME_HEIGHT;

// Premultiplied `over` onto opaque `under`.
std::uint32_t Over(std::uint32_t over, std::uint32_t under) {
  // The colour in `over` already carries its alpha, so only `under` is weighted. With alpha 128
  // and channel 128 over 255, the result is 128 + 255 * 127 / 255 = 255. The cap in `channel`
  // keeps a colour brighter than its alpha from spilling into the next channel.
  const std::uint32_t inverse = 255 - (over >> 24);
  auto channel = [&](int shift) {
    return std::min<std::uint32_t>(255, ((over >> shift) & 0xFF) + ((under >> shift) & 0xFF) * inverse / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// `rect` clipped to the frame; empty (w or h 0) when outside.
zel_rect ClipToFrame(const zel_rect& rect) {
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  // Clipping the edges rather than the size keeps the visible part in place: x -10 with width 30
  // becomes x 0 with width 20.
  const int right = std::min(rect.x + rect.w, kWidth), bottom = std::min(rect.y + rect.h, kHeight);
  if (right <= left || bottom <= top) return zel_rect{0, 0, 0, 0};
  return zel_rect{left, top, right - left, bottom - top};
}

zel_rect Intersect(const zel_rect& a, const zel_rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  if (right <= left || bottom <= top) return zel_rect{0, 0, 0, 0};
  return zel_rect{left, top, right - left, bottom - top};
}

}  // namespace

FrameWindow::FrameWindow(SDL_Window* window)
    : window_(window),
      frame_(static_cast<std::size_t>(kWidth) * kHeight, 0),
      composed_(static_cast<std::size_t>(kWidth) * kHeight, 0) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  placement_ = FitLobby(kWidth, kHeight, width, height);
  // The value "surface" leaves shm_ null, which sends all drawing through SDL's window surface;
  // otherwise the shared image is tried first.
  const char* present = std::getenv("ZEL_SDL_PRESENT");
  if (present == nullptr || std::strcmp(present, "surface") != 0) shm_ = X11ShmTarget::Create(window_);
}

FrameWindow::~FrameWindow() = default;

SDL_Surface* FrameWindow::Target() {
  if (shm_ != nullptr) {
    if (SDL_Surface* surface = shm_->Surface()) return surface;
    shm_.reset();  // no shared image at this size: SDL's surface from now on
  }
  // Fetched anew for each drawing, since SDL invalidates a window surface when the window is
  // resized.
  return SDL_GetWindowSurface(window_);
}

void FrameWindow::Show(const SDL_Rect* rects, int count) {
  if (shm_ != nullptr) {
    shm_->Put(rects, count);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }
}

bool FrameWindow::AnyLayer() const {
  return std::any_of(layers_.begin(), layers_.end(), [](const Layer& layer) { return !layer.pixels.empty(); });
}

void FrameWindow::Compose(const zel_rect& rect) {
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    // Starts again from the plain frame, so composing an area twice, as overlapping damage does,
    // never blends a layer onto itself.
    std::copy_n(frame_.data() + y * kWidth + rect.x, rect.w, composed_.data() + y * kWidth + rect.x);
  }
  // Layers are blended in index order, so a higher index covers a lower one.
  for (const Layer& layer : layers_) {
    if (layer.pixels.empty()) continue;
    const zel_rect part = Intersect(rect, layer.rect);
    for (int y = part.y; y < part.y + part.h; ++y) {
      // Skips the part of the layer that lies outside the area: for a layer at x -5 drawn from x
      // 0, each row starts at its column 5.
      const std::uint32_t* from = layer.pixels.data() + (y - layer.rect.y) * layer.rect.w + (part.x - layer.rect.x);
      std::uint32_t* to = composed_.data() + y * kWidth + part.x;
      for (int x = 0; x < part.w; ++x) to[x] = Over(from[x], to[x]);
    }
  }
}

bool FrameWindow::SetLayer(int index, const std::uint32_t* argb, int width, int height, int x, int y) {
  if (index < 0 || index >= ZEL_SDL_MAX_LAYERS) return false;
  // A null `argb` removes the layer, so its size is not checked. The position is free: a layer may
  // hang over the frame's edge or lie outside it.
  if (argb != nullptr && (width < 1 || width > kWidth || height < 1 || height > kHeight)) return false;
  Layer& layer = layers_[static_cast<std::size_t>(index)];
  // The old place must be recorded before layer.rect is overwritten, or a moved or removed layer
  // would leave its image behind.
  if (!layer.pixels.empty()) layerDamage_.push_back(ClipToFrame(layer.rect));
  layer.pixels.clear();
  if (argb != nullptr) {
    // The pixels are copied, so the caller's buffer is not needed after the call.
    layer.pixels.assign(argb, argb + static_cast<std::size_t>(width) * height);
    layer.rect = zel_rect{x, y, width, height};
    layerDamage_.push_back(ClipToFrame(layer.rect));
  }
  return true;
}

void FrameWindow::PresentChanged(const zel_rect* changed, int count) {
  damage_.clear();
  for (int i = 0; i < count; ++i) {
    const zel_rect rect = ClipToFrame(changed[i]);
    if (rect.w > 0) damage_.push_back(rect);
    // Counts the caller's changes only, after clipping; layer damage is left out, and overlapping
    // rectangles count each time.
    changedPixels_ += static_cast<std::int64_t>(rect.w) * rect.h;
  }
  for (const zel_rect& rect : layerDamage_)
    if (rect.w > 0) damage_.push_back(rect);
  layerDamage_.clear();
  if (damage_.empty()) return;
  if (AnyLayer())
    for (const zel_rect& rect : damage_) Compose(rect);
  SDL_Surface* surface = Target();
  if (surface == nullptr) return;
  const PixelsView shown{Shown(), kWidth, kHeight, kWidth};
  const LobbyPlacement& at = placement_;
  if (!at.IsUnscaled()) {
    // The whole frame is scaled (a part alone would blur at its edges), but
    // only what lies over the changes goes to the display.
    DrawScaled(shown, surface, SDL_Rect{at.left, at.top, at.width, at.height});
  }
  rects_.clear();
  std::int64_t presented = 0;
  for (const zel_rect& rect : damage_) {
    SDL_Rect to;
    if (at.IsUnscaled()) {
      to = SDL_Rect{at.left + rect.x, at.top + rect.y, rect.w, rect.h};
      // A part that DrawPart turns down is neither shown nor counted.
      if (!DrawPart(shown, SDL_Rect{rect.x, rect.y, rect.w, rect.h}, surface, to.x, to.y)) continue;
    } else {
      // One window pixel more on every side: bilinear samples reach that far.
      const int left = at.left + LobbyPlacement::FloorDiv(rect.x * at.width, kWidth) - 1;
      const int top = at.top + LobbyPlacement::FloorDiv(rect.y * at.height, kHeight) - 1;
      // The near edges round down and the far edges round up, so partly covered window pixels are
      // included. At 1.5 times the frame's size, x 3 with width 1 spans 4.5 to 6, which becomes 4
      // to 6 and, with the extra pixel, 3 to 7.
      const int right = at.left + LobbyPlacement::FloorDiv((rect.x + rect.w) * at.width + kWidth - 1, kWidth) + 1;
      const int bottom = at.top + LobbyPlacement::FloorDiv((rect.y + rect.h) * at.height + kHeight - 1, kHeight) + 1;
      // The extra pixel must not reach past the scaled picture into the bars, which this path does
      // not draw.
      const int clippedLeft = std::max(left, at.left), clippedTop = std::max(top, at.top);
      to = SDL_Rect{clippedLeft, clippedTop, std::min(right, at.left + at.width) - clippedLeft,
                    std::min(bottom, at.top + at.height) - clippedTop};
      if (to.w <= 0 || to.h <= 0) continue;
    }
    rects_.push_back(to);
    presented += static_cast<std::int64_t>(to.w) * to.h;
  }
  if (rects_.empty()) return;
  Show(rects_.data(), static_cast<int>(rects_.size()));
  CountFrame(presented);
}

void FrameWindow::Redraw() {
  SDL_Surface* surface = Target();
  if (surface == nullptr) return;
  const zel_rect all{0, 0, kWidth, kHeight};
  // The whole frame is about to be drawn, which covers any waiting layer damage. Without a surface
  // the damage stays for the next attempt.
  layerDamage_.clear();
  if (AnyLayer()) Compose(all);
  const SDL_Rect rect{placement_.left, placement_.top, placement_.width, placement_.height};
  // The bars are filled only when the picture leaves some of the surface uncovered.
  if (rect.x > 0 || rect.y > 0 || rect.w < surface->w || rect.h < surface->h) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  }
  DrawScaled(PixelsView{Shown(), kWidth, kHeight, kWidth}, surface, rect);
  const SDL_Rect window{0, 0, surface->w, surface->h};
  Show(&window, 1);
  CountFrame(static_cast<std::int64_t>(surface->w) * surface->h);
}

void FrameWindow::Resized() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // The placement must be new before Redraw, which takes the picture's position and the bars from
  // it.
  placement_ = FitLobby(kWidth, kHeight, width, height);
  Redraw();
}

void FrameWindow::CountFrame(std::int64_t windowPixels) {
  // The counter is tested before it goes up, so only the first frame shown sets the time.
  if (frames_++ == 0) firstFrameMs_ = MonotonicMs();
  pixels_ += windowPixels;
}

void FrameWindow::Stats(zel_sdl_stats& stats) const {
  stats.frames = frames_;
  stats.first_frame_ms = firstFrameMs_;
  // These are window pixels, while changed_pixels are frame pixels. At double size, a 10 x 10
  // change away from the edges adds 22 x 22 = 484 here and 100 there.
  stats.pixels = pixels_;
  stats.changed_pixels = changedPixels_;
}

}  // namespace zel::host
