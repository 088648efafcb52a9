#include "host/zel-lobby/lobby_window.h"

#include "platform/gy/gy_dc.h"

namespace zel::host {

LobbyWindow::LobbyWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 800, 465);
}

LobbyWindow::~LobbyWindow() {
  if (overlay_ != nullptr) SDL_DestroyTexture(overlay_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

void LobbyWindow::Present(const GyBitmap& image) {
  if (texture_ != nullptr && image.width > 0 && image.height > 0) {
    SDL_Rect area{0, 0, std::min(image.width, 800), std::min(image.height, 465)};
    SDL_UpdateTexture(texture_, &area, image.pixels.data(), image.width * 4);
  }
  Redraw();
}

void LobbyWindow::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  if (overlay_ != nullptr) {
    SDL_Rect where{(800 - overlayWidth_) / 2, 465 - overlayHeight_ - 24, overlayWidth_, overlayHeight_};
    SDL_RenderCopy(renderer_, overlay_, nullptr, &where);
  }
  SDL_RenderPresent(renderer_);
}

void LobbyWindow::SetOverlay(const std::string& title, const std::string& detail) {
  if (overlay_ != nullptr) SDL_DestroyTexture(overlay_);
  overlay_ = nullptr;
  if (title.empty()) {
    Redraw();
    return;
  }
  overlayWidth_ = 520;
  overlayHeight_ = 70;
  GyBitmap banner(overlayWidth_, overlayHeight_);
  for (auto& pixel : banner.pixels) pixel = 0xE0101820;  // premultiplied dark blue, mostly opaque
  {
    GyDC dc(&banner);
    dc.SetBkMode(TRANSPARENT_BK);
    auto bold = GyFont::CreatePointFont(140, "Arial", FW_BOLD);
    auto regular = GyFont::CreatePointFont(100, "Arial", FW_NORMAL);
    dc.SelectFont(bold.get());
    dc.SetTextColor(0x4FD5FF);  // gold, as a window colour value
    GyRect top{0, 10, overlayWidth_, 36};
    dc.DrawText(title, top, DT_CENTER | DT_SINGLELINE);
    dc.SelectFont(regular.get());
    dc.SetTextColor(0xFFFFFF);
    GyRect bottom{0, 40, overlayWidth_, 62};
    dc.DrawText(detail, bottom, DT_CENTER | DT_SINGLELINE);
    dc.SelectFont(nullptr);
  }
  overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, overlayWidth_, overlayHeight_);
  if (overlay_ != nullptr) {
    SDL_SetTextureBlendMode(overlay_, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    SDL_UpdateTexture(overlay_, nullptr, banner.pixels.data(), overlayWidth_ * 4);
  }
  Redraw();
}

}  // namespace zel::host
