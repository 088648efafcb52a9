// The window services on SDL2, for the reference host. The control window is
// the host's SDL window (the lobby fills it, scaled as LobbyPlacement says);
// popups are windows that never take the focus (popup_surface.h), scaled
// alike; the notice is modal, the host's own or SDL's message box. Timers are a due-time table that the host's
// loop runs (RunDueTimers), so every handler runs on the loop's thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/sdl/lobby_placement.h"
#include "platform/gy/gy_types.h"
#include "platform/win/win.h"

namespace zel::host {

class SdlWindowServices final : public zel::win::WindowServices {
 public:
  // `hostWindow` is the host's window, which the control window fills.
  explicit SdlWindowServices(SDL_Window* hostWindow);
  ~SdlWindowServices() override;
  SdlWindowServices(const SdlWindowServices&) = delete;
  SdlWindowServices& operator=(const SdlWindowServices&) = delete;

  std::unique_ptr<zel::win::Window> CreateControlWindow(zel::win::WindowHandler* handler, int width,
                                                        int height) override;
  std::unique_ptr<zel::win::Window> CreatePopup(zel::win::WindowHandler* handler) override;
  void PostPaintToParent(zel::win::Window& child) override;
  void SendPaintToParent(zel::win::Window& child) override;
  void SetCursor(zel::win::Cursor cursor) override;
  zel::win::Point PointerScreenPosition() const override;
  void ShowNotice(std::string_view caption, std::string_view text) override;

  // The host's paint: presents the shared viewport (and may draw the control).
  void SetParentPaintHandler(std::function<void()> handler) { parentPaint_ = std::move(handler); }
  // Where the lobby lies in the host's window: pointer events are mapped to
  // lobby pixels through it, popups placed and scaled by it.
  void SetPlacement(const LobbyPlacement& placement);
  // Shows notices in the host's window instead of SDL's own message box:
  // returns once the user acknowledged it.
  void SetNoticeFallback(std::function<void(std::string_view caption, std::string_view text)> fallback) {
    noticeFallback_ = std::move(fallback);
  }
  // Told of each notice's text before its box is shown (null: no one).
  void SetNoticeObserver(std::function<void(std::string_view text)> observer) { noticeObserver_ = std::move(observer); }

  // Loop integration. Fires every timer that is due (each at most once per
  // call); returns the number fired.
  int RunDueTimers();
  // Milliseconds until the next timer is due (0 when one is due now), or -1.
  int MillisecondsToNextTimer() const;
  // True once after one or more posted paints.
  bool TakePostedPaint();
  // Repaints popups that were invalidated or exposed.
  void PaintPopups();
  // Routes one SDL event: pointer and focus events of the host window go to
  // the control window's handler, expose events of a popup repaint it.
  void HandleEvent(const SDL_Event& event);

 private:
  class SdlWindow;
  struct Timer {
    SdlWindow* window;
    int id;
    std::uint32_t period;
    std::uint64_t due;
  };
  void StartTimer(SdlWindow* window, int id, std::uint32_t period);
  void StopTimer(SdlWindow* window, int id);
  void Forget(SdlWindow* window);
  // The lobby's top-left pixel on the screen. Screen positions the lobby is
  // told (its window's, the pointer's) and gives (the popup's) are counted
  // from here in lobby pixels, so its placement rules hold at every scale.
  zel::win::Point LobbyCorner() const;

  SDL_Window* hostWindow_;
  LobbyPlacement placement_;
  std::vector<SdlWindow*> windows_;
  std::vector<Timer> timers_;
  std::function<void()> parentPaint_;
  std::function<void(std::string_view)> noticeObserver_;
  std::function<void(std::string_view, std::string_view)> noticeFallback_;
  bool posted_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
};

}  // namespace zel::host
