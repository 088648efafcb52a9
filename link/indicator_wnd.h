// The indication popup: a small tool-tip window that shows a table's title
// and details next to the pointer, 250 ms after it was filled.
#pragma once

#include <memory>
#include <string>

#include "platform/win/win.h"

class CGyCard;

class CIndicatorWnd : public zel::win::WindowHandler {
 public:
  CIndicatorWnd();
  ~CIndicatorWnd() override;

  // Creates the hidden popup window; false when the window system has none.
  bool Create();
  bool Exists() const { return window_ != nullptr; }
  zel::win::Window* Window() const { return window_.get(); }

  // Graphics card of the adopted context; the popup registers with it while shown.
  CGyCard* card = nullptr;

  // Timer 10 fired: show without activation.
  void OnTimer(int timerId) override;
  // Title (up to the first line feed) drawn twice for weight, then the body.
  void OnPaint(GyDC& dc, int width, int height) override;

 private:
  std::unique_ptr<zel::win::Window> window_;
};
