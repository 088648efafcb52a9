// The window services on SDL2, for the reference host. The control window is
// the host's SDL window (the lobby fills it); popups are tooltip windows; the
// notice is a modal message box. Timers are a due-time table that the host's
// loop runs (RunDueTimers), so every handler runs on the loop's thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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

  SDL_Window* hostWindow_;
  std::vector<SdlWindow*> windows_;
  std::vector<Timer> timers_;
  std::function<void()> parentPaint_;
  std::function<void(std::string_view)> noticeObserver_;
  bool posted_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
};

}  // namespace zel::host
