// The popup as an SDL tooltip window, where X11 is not there to do better
// (see popup_surface.h).
#include "host/sdl/popup_surface.h"

namespace zel::host {
namespace {

// Owns the window it is given and destroys it with itself, hence no copying.
class SdlPopupSurface final : public PopupSurface {
 public:
  explicit SdlPopupSurface(SDL_Window* window) : window_(window) {}
  ~SdlPopupSurface() override { SDL_DestroyWindow(window_); }
  SdlPopupSurface(const SdlPopupSurface&) = delete;
  SdlPopupSurface& operator=(const SdlPopupSurface&) = delete;

  void Place(int x, int y, int width, int height) override {
    SDL_SetWindowPosition(window_, x, y);
    SDL_SetWindowSize(window_, width, height);
  }
  void Show() override { SDL_ShowWindow(window_); }
  void Hide() override { SDL_HideWindow(window_); }
  void Put(const std::uint32_t* pixels, int width, int height) override {
    // Fetched anew for each put, because a resize in Place makes the earlier surface invalid. It
    // belongs to the window, so it is not freed here.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    // Wraps the caller's pixels without copying, which is enough because the blit is over before
    // this returns; they are only read, despite the cast. The pitch is in bytes: 200 pixels give
    // 800.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (target != nullptr && source != nullptr) {
      // SDL blends a surface that has alpha by default; pixels with alpha 0 would then leave the
      // old picture showing.
      SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(source, nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window_);
    }
    if (source != nullptr) SDL_FreeSurface(source);
  }
  // Its expose events come through SDL's queue, by window id.
  bool TakeExposed() override { return false; }
  std::uint32_t SdlWindowId() const override { return SDL_GetWindowID(window_); }
  bool PassesClicks() const override { return false; }

 private:
  SDL_Window* window_;
};

}  // namespace

std::unique_ptr<PopupSurface> CreateSdlPopupSurface() {
  // Created hidden at a provisional place and size, so nothing appears before Show.
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 100, 100,
                                        SDL_WINDOW_TOOLTIP | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                            SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  if (window == nullptr) return nullptr;
  return std::make_unique<SdlPopupSurface>(window);
}

}  // namespace zel::host
