/*
 * Puts the lobby's picture into the SDL window's surface by one of two paths. Redraw paints
 * everything: bars, the scaled picture and the host's banner or note blended over it. The Present
 * that takes rectangles copies just those, when the picture is shown unscaled with nothing on top,
 * and otherwise falls back to Redraw. Both Present methods remember the picture by pointer, so
 * that a later change of placement, note or banner can repaint without a new frame. A bitmap of
 * width 0 stands for "no banner" or "no note".
 */
#include "host/zel-lobby/lobby_window.h"

#include <algorithm>
#include <cstring>

#include "host/sdl/smooth_scale.h"
#include "platform/gy/gy_dc.h"

namespace zel::host {
namespace {

// Premultiplied `over` onto opaque `under`.
std::uint32_t Over(std::uint32_t over, std::uint32_t under) {
  // The banner's 0xE0101820 over white leaves 255 - 224 = 31 parts of the white: red 16 + 31 = 47,
  // green 24 + 31 = 55, blue 32 + 31 = 63. The cap at 255 keeps a sum from carrying into the next
  // channel.
  const std::uint32_t inverse = 255 - (over >> 24);
  auto channel = [&](int shift) {
    return std::min<std::uint32_t>(255, ((over >> shift) & 0xFF) + ((under >> shift) & 0xFF) * inverse / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// `picture` (premultiplied) over `target` with its top-left corner at (left, top).
void BlendInto(GyBitmap& target, const GyBitmap& picture, int left, int top) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Clips pixel by pixel, so a picture larger than the target, with a negative corner, is cut
      // off at the edges.
      if (left + x < 0 || top + y < 0 || left + x >= target.width || top + y >= target.height) continue;
      std::uint32_t& pixel = target.Row(top + y)[left + x];
      pixel = Over(picture.At(x, y), pixel);
    }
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
  // Fetched anew each time, since SDL invalidates the surface when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The host's own drawing over the picture, a scaled picture and a window
  // of another layout take the whole-picture path.
  const LobbyPlacement& at = placement_;
  // Equal sizes mean a scale of 1, where rows can be copied. The surface is measured too, as it
  // may have shrunk before a new placement was set, and the copy would then run past its end.
  if (surface == nullptr || overlay_.width != 0 || note_.width != 0 || !SameLayout(surface->format->format) ||
      at.width != image.width || at.height != image.height || at.left < 0 || at.top < 0 ||
      surface->w < at.left + image.width || surface->h < at.top + image.height || image.width <= 0 ||
      image.height <= 0) {
    Redraw();
    return;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  rects_.clear();
  for (const GyRect& r : changed) {
    // Clipped to the picture: a rectangle from -5 to 20 across becomes 0 to 20, or 80 bytes a row.
    // One left empty is skipped.
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, image.width), bottom = std::min(r.bottom, image.height);
    if (right <= left || bottom <= top) continue;
    // The lobby's pixels are opaque 0xAARRGGBB, which is the window's own
    // layout: rows are copied as they are.
    for (int y = top; y < bottom; ++y) {
      // The pitch counts bytes and may exceed width x 4, so rows are found by bytes, not pixels.
      auto* row =
          static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(at.top + y) * surface->pitch;
      std::memcpy(row + static_cast<std::ptrdiff_t>(at.left + left) * 4, image.pixels.data() + y * image.width + left,
                  static_cast<std::size_t>(right - left) * 4);
    }
    rects_.push_back(SDL_Rect{at.left + left, at.top + top, right - left, bottom - top});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

bool LobbyWindow::SameLayout(std::uint32_t format) {
  // RGB888 has the colours in the same places and ignores the top byte, where the lobby holds its
  // alpha.
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

void LobbyWindow::Redraw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Before the lobby's first frame the host's own drawing stands on black.
  static const GyBitmap kBlank = [] {
    GyBitmap blank(800, 465);
    for (auto& pixel : blank.pixels) pixel = 0xFF000000;
    return blank;
  }();
  const GyBitmap* picture = last_ != nullptr && last_->width > 0 && last_->height > 0 ? last_ : &kBlank;
  if (surface == nullptr) return;
  const SDL_Rect rect{placement_.left, placement_.top, placement_.width, placement_.height};
  // Cleared only when the placement leaves part of the surface uncovered; old pixels would
  // otherwise remain in the bars.
  if (rect.x > 0 || rect.y > 0 || rect.w < surface->w || rect.h < surface->h) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  }
  if (overlay_.width == 0 && note_.width == 0) {
    DrawScaled(*picture, surface, rect);
  } else {
    // The host's own drawing is blended into a copy, so the lobby's picture stays untouched.
    GyBitmap composed = *picture;
    // On an 800 x 465 picture the 520 x 70 banner lands at (140, 371). An absent one has no
    // pixels, so its blend does nothing.
    BlendInto(composed, overlay_, (composed.width - overlay_.width) / 2, composed.height - overlay_.height - 24);
    BlendInto(composed, note_, 8, 8);
    DrawScaled(composed, surface, rect);
  }
  SDL_UpdateWindowSurface(window_);
}

void LobbyWindow::SetPlacement(const LobbyPlacement& placement) {
  placement_ = placement;
  Redraw();
}

void LobbyWindow::SetNote(const std::string& text) {
  note_ = GyBitmap();
  if (!text.empty()) {
    auto font = GyFont::CreatePointFont(100, "Arial", FW_BOLD);
    GyRect extent{0, 0, 0, 0};
    {
      // The note's size depends on its text, so DT_CALCRECT measures it first on a throwaway
      // bitmap.
      GyBitmap scratch(1, 1);
      GyDC dc(&scratch);
      dc.SelectFont(font.get());
      dc.DrawText(text, extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
      dc.SelectFont(nullptr);
    }
    // With the text centred, this leaves 10 pixels at each side and 6 above and below.
    note_ = GyBitmap(extent.Width() + 20, extent.Height() + 12);
    for (auto& pixel : note_.pixels) pixel = 0xE0101820;  // as the banner
    GyDC dc(&note_);
    dc.SetBkMode(TRANSPARENT_BK);
    dc.SelectFont(font.get());
    dc.SetTextColor(0xFFFFFF);
    GyRect box{0, 0, note_.width, note_.height};
    dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectFont(nullptr);
  }
  Redraw();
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
    // The fonts are declared after the DC and so go first; deselecting keeps the DC from holding a
    // font that is gone.
    dc.SelectFont(nullptr);
  }
  Redraw();
}

}  // namespace zel::host
