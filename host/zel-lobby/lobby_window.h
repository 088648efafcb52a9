// The reference host's window: presents the shared viewport (and an overlay
// of the host's own) in an SDL window through a streaming texture.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/gy/gy.h"

namespace zel::host {

class LobbyWindow final : public GyPresenter {
 public:
  LobbyWindow(SDL_Window* window, SDL_Renderer* renderer);
  ~LobbyWindow() override;
  LobbyWindow(const LobbyWindow&) = delete;
  LobbyWindow& operator=(const LobbyWindow&) = delete;

  // A unit ended or a background was installed: show the picture.
  void Present(const GyBitmap& image) override;
  // Shows the last picture again (with the overlay, if any).
  void Redraw();
  // A two-line banner of the host's own over the lobby; empty text removes it.
  void SetOverlay(const std::string& title, const std::string& detail);

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* overlay_ = nullptr;
  int overlayWidth_ = 0, overlayHeight_ = 0;
};

}  // namespace zel::host
