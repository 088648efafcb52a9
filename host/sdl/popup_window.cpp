/*
 * Turns the lobby's popup into pixels on the screen. Update asks the lobby for the rectangle and
 * picture, draws the border, scales the result and hands it to a surface made on first need. The
 * scaled pixels and their size are kept, so Repaint can answer an exposure without asking the
 * lobby again. Repaint draws only while shown_ is set, which Update does last and Hide undoes.
 */
#include "host/sdl/popup_window.h"

#include "host/sdl/smooth_scale.h"

namespace zel::host {

namespace {

constexpr std::uint32_t kBorder = 0xFF404040;  // the thin border of a tool window
constexpr int kPointerGap = 20;                // screen pixels between the pointer and a moved popup

// Both sizes must be at least 1, as Update checks first: the last row and column are indexed
// untested.
void DrawBorder(std::vector<std::uint32_t>& pixels, int width, int height) {
  for (int x = 0; x < width; ++x) pixels[x] = pixels[static_cast<std::size_t>(height - 1) * width + x] = kBorder;
  for (int y = 0; y < height; ++y)
    pixels[static_cast<std::size_t>(y) * width] = pixels[static_cast<std::size_t>(y) * width + width - 1] = kBorder;
}

bool Contains(const SDL_Rect& rect, SDL_Point point) {
  return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}

}  // namespace

SDL_Rect KeepOffPointer(const SDL_Rect& where, SDL_Point pointer, int screenBottom) {
  if (!Contains(where, pointer)) return where;
  SDL_Rect moved = where;
  // With the pointer at y 120 and a popup 50 high, the top goes to 140; if the screen ends at 180
  // that does not fit, so it goes to 50 and ends 20 above the pointer.
  moved.y = pointer.y + kPointerGap;
  if (moved.y + moved.h > screenBottom) moved.y = pointer.y - kPointerGap - moved.h;
  return moved;
}

PopupWindow::PopupWindow(SDL_Window* host) : host_(host) {}

bool PopupWindow::EnsureSurface() {
  // One attempt only: after a failure later updates return early and no popup is shown.
  if (!triedSurface_) {
    triedSurface_ = true;
    surface_ = CreateX11PopupSurface();
    if (surface_ == nullptr) surface_ = CreateSdlPopupSurface();
  }
  return surface_ != nullptr;
}

void PopupWindow::Update(zel_lobby* lobby, const LobbyPlacement& placement, SDL_Point pointer) {
  zel_rect rect{0, 0, 0, 0};
  if (zel_lobby_popup(lobby, &rect) != 1 || rect.w <= 0 || rect.h <= 0) {
    Hide();
    return;
  }
  if (!EnsureSurface()) return;
  std::vector<std::uint32_t> lobbyPixels(static_cast<std::size_t>(rect.w) * rect.h, 0);
  if (zel_lobby_render_popup(lobby, lobbyPixels.data(), rect.w * 4, rect.w, rect.h) != ZEL_OK) {
    Hide();
    return;
  }
  DrawBorder(lobbyPixels, rect.w, rect.h);
  // Rounds to the nearest pixel: a popup 101 wide, with the 800 pixel lobby shown at 1200, becomes
  // 152. Unscaled, the size comes out unchanged, so the lobby's buffer can be moved as it is.
  width_ = placement.ToWindowWidth(rect.w);
  height_ = placement.ToWindowHeight(rect.h);
  if (placement.IsUnscaled()) {
    pixels_ = std::move(lobbyPixels);
  } else {
    pixels_ = ScaleSmoothly(PixelsView{lobbyPixels.data(), rect.w, rect.h, rect.w}, width_, height_);
  }
  // The lobby's positions are counted from its top-left pixel in the host's window.
  int windowX = 0, windowY = 0;
  SDL_GetWindowPosition(host_, &windowX, &windowY);
  SDL_Rect where{windowX + placement.left + placement.ToWindowWidth(rect.x),
                 windowY + placement.top + placement.ToWindowHeight(rect.y), width_, height_};
  if (!surface_->PassesClicks()) {
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(host_);
    // Without known bounds the limit is so large that the popup goes below the pointer.
    const int bottom = SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0 ? bounds.y + bounds.h : 1 << 30;
    where = KeepOffPointer(where, SDL_Point{windowX + pointer.x, windowY + pointer.y}, bottom);
  }
  surface_->Place(where.x, where.y, where.w, where.h);
  surface_->Put(pixels_.data(), width_, height_);
  surface_->Show();  // raised again: the lobby's window may have been raised meanwhile
  shown_ = true;
}

void PopupWindow::Hide() {
  if (shown_ && surface_ != nullptr) surface_->Hide();
  shown_ = false;
}

void PopupWindow::Repaint() {
  if (shown_ && surface_ != nullptr && !pixels_.empty()) surface_->Put(pixels_.data(), width_, height_);
}

bool PopupWindow::RepaintExposed() {
  if (surface_ == nullptr || !surface_->TakeExposed()) return false;
  Repaint();
  return true;
}

bool PopupWindow::Owns(std::uint32_t windowId) const {
  // An id of 0 marks a surface SDL does not show, so it must never match.
  return surface_ != nullptr && windowId != 0 && surface_->SdlWindowId() == windowId;
}

}  // namespace zel::host
