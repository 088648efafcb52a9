// The indication popup: a small tool-tip window that shows a table's title
// and details next to the pointer, 250 ms after it was filled.
#pragma once

#include <memory>
#include <string>

#include "platform/win/win.h"

namespace zel {

class CGyCard;

// The popup's own timer: the show delay.
inline constexpr int kTimerIndicator = 10;

class CIndicatorWnd : public zel::win::WindowHandler {
 public:
  CIndicatorWnd();
  ~CIndicatorWnd() override;
  CIndicatorWnd(const CIndicatorWnd&) = delete;
  CIndicatorWnd& operator=(const CIndicatorWnd&) = delete;

  // Creates the hidden popup window; false when the window system has none.
  [[nodiscard]] bool Create();
  bool Exists() const { return window_ != nullptr; }
  zel::win::Window* Window() const { return window_.get(); }

  // The graphics card of the adopted context; the popup registers with it while shown.
  void SetCard(CGyCard* card) { card_ = card; }

  // Fills the popup with `text`, places it next to the pointer but inside the
  // control window `owner`, and shows it after the delay.
  void ShowIndicator(const std::string& text, const zel::win::Window* owner);
  // The same, placed as if the pointer stood at `at` (screen coordinates):
  // the keyboard focus shows a table's popup at the table.
  void ShowIndicatorAt(const std::string& text, const zel::win::Window* owner, zel::win::Point pointer);
  // Empties and hides the popup and cancels a pending show.
  void HideIndicator();

  // Timer 10 fired: show without activation.
  void OnTimer(int timerId) override;
  // Title (up to the first line feed) drawn twice for weight, then the body.
  void OnPaint(GyDC& dc, int width, int height) override;

 private:
  std::unique_ptr<zel::win::Window> window_;
  CGyCard* card_ = nullptr;
};

}  // namespace zel
