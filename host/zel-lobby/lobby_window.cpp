#include "host/zel-lobby/lobby_window.h"

#include <algorithm>
#include <cstring>

#include "platform/gy/gy_dc.h"

namespace zel::host {
namespace {

// Premultiplied `over` onto opaque `under`.
std::uint32_t Over(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t inverse = 255 - (over >> 24);
  auto channel = [&](int shift) {
    return std::min<std::uint32_t>(255, ((over >> shift) & 0xFF) + ((under >> shift) & 0xFF) * inverse / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

LobbyWindow::LobbyWindow(SDL_Window* window) : window_(window) {}

void LobbyWindow::Present(const GyBitmap& image) {
  last_ = &image;
  if (frames_++ == 0) firstFrame_ = SDL_GetTicks64();
  Redraw();
}

void LobbyWindow::Present(const GyBitmap& image, const std::vector<GyRect>& changed) {
  last_ = &image;
  if (frames_++ == 0) firstFrame_ = SDL_GetTicks64();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The banner lies over the picture, and another layout needs a conversion:
  // both take the whole-picture path.
  if (surface == nullptr || overlay_.width != 0 || !SameLayout(surface->format->format) || surface->w < image.width ||
      surface->h < image.height || image.width <= 0 || image.height <= 0) {
    Redraw();
    return;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  rects_.clear();
  for (const GyRect& r : changed) {
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, image.width), bottom = std::min(r.bottom, image.height);
    if (right <= left || bottom <= top) continue;
    // The lobby's pixels are opaque 0xAARRGGBB, which is the window's own
    // layout: rows are copied as they are.
    for (int y = top; y < bottom; ++y) {
      auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      std::memcpy(row + static_cast<std::ptrdiff_t>(left) * 4, image.pixels.data() + y * image.width + left,
                  static_cast<std::size_t>(right - left) * 4);
    }
    rects_.push_back(SDL_Rect{left, top, right - left, bottom - top});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

bool LobbyWindow::SameLayout(std::uint32_t format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

void LobbyWindow::Redraw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || last_ == nullptr || last_->width <= 0 || last_->height <= 0) return;
  if (overlay_.width == 0 && SameLayout(surface->format->format) && surface->w >= last_->width &&
      surface->h >= last_->height) {
    Present(*last_, {GyRect{0, 0, last_->width, last_->height}});
    --frames_;  // the same picture again
    return;
  }
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(last_->pixels.data()), last_->width, last_->height,
                                         32, last_->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  if (overlay_.width == 0) {
    SDL_BlitSurface(source, nullptr, surface, nullptr);
  } else {
    // The banner is blended into a copy, so the lobby's own picture stays untouched.
    GyBitmap composed = *last_;
    const int left = (composed.width - overlay_.width) / 2, top = composed.height - overlay_.height - 24;
    for (int y = 0; y < overlay_.height; ++y)
      for (int x = 0; x < overlay_.width; ++x) {
        if (left + x < 0 || top + y < 0 || left + x >= composed.width || top + y >= composed.height) continue;
        std::uint32_t& pixel = composed.Row(top + y)[left + x];
        pixel = Over(overlay_.At(x, y), pixel);
      }
    SDL_Surface* withBanner = SDL_CreateRGBSurfaceWithFormatFrom(
        composed.pixels.data(), composed.width, composed.height, 32, composed.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (withBanner != nullptr) {
      SDL_SetSurfaceBlendMode(withBanner, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(withBanner, nullptr, surface, nullptr);
      SDL_FreeSurface(withBanner);
    }
  }
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window_);
}

void LobbyWindow::SetOverlay(const std::string& title, const std::string& detail) {
  overlay_ = GyBitmap();
  if (!title.empty()) {
    overlay_ = GyBitmap(520, 70);
    for (auto& pixel : overlay_.pixels) pixel = 0xE0101820;  // premultiplied dark blue, mostly opaque
    GyDC dc(&overlay_);
    dc.SetBkMode(TRANSPARENT_BK);
    auto bold = GyFont::CreatePointFont(140, "Arial", FW_BOLD);
    auto regular = GyFont::CreatePointFont(100, "Arial", FW_NORMAL);
    dc.SelectFont(bold.get());
    dc.SetTextColor(0x4FD5FF);  // gold, as a window colour value
    GyRect top{0, 10, overlay_.width, 36};
    dc.DrawText(title, top, DT_CENTER | DT_SINGLELINE);
    dc.SelectFont(regular.get());
    dc.SetTextColor(0xFFFFFF);
    GyRect bottom{0, 40, overlay_.width, 62};
    dc.DrawText(detail, bottom, DT_CENTER | DT_SINGLELINE);
    dc.SelectFont(nullptr);
  }
  Redraw();
}

}  // namespace zel::host
