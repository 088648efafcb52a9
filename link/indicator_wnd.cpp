#include "link/indicator_wnd.h"

#include <string_view>

#include "control/zel_ctrl.h"
#include "platform/gy/gy.h"

CIndicatorWnd::CIndicatorWnd() = default;
CIndicatorWnd::~CIndicatorWnd() = default;

bool CIndicatorWnd::Create() {
  zel::win::WindowServices* services = zel::win::Services();
  if (services == nullptr) return false;
  window_ = services->CreatePopup(this);
  return window_ != nullptr;
}

void CIndicatorWnd::OnTimer(int timerId) {
  if (!window_) return;
  window_->KillTimer(timerId);
  window_->ShowNoActivate();
}

void CIndicatorWnd::OnPaint(GyDC& dc, int width, int height) {
  GyFont* previous = dc.SelectFont(GyFont::AnsiVarFont());
  dc.FillRect(GyRect{0, 0, width, height}, 0xE1FFFF);

  const std::string text = window_ ? window_->GetText() : std::string();
  const std::size_t lineFeed = text.find('\n');
  const std::string_view title = std::string_view(text).substr(0, lineFeed);
  const std::string_view body =
      lineFeed == std::string::npos ? std::string_view() : std::string_view(text).substr(lineFeed + 1);

  dc.SetBkMode(TRANSPARENT_BK);
  GyRect area{3, 3, width, height};
  if (!title.empty()) {
    GyRect measured = area;
    const int titleHeight = dc.DrawText(title, measured, DT_LEFT | DT_TOP | DT_CALCRECT);
    dc.DrawText(title, area, DT_LEFT | DT_TOP);
    // Drawn a second time one pixel to the right, which makes it look bold.
    area.left = 4;
    dc.DrawText(title, area, DT_LEFT | DT_TOP);
    area.left = 3;
    area.top += titleHeight;
  }
  dc.DrawText(body, area, DT_LEFT | DT_TOP);
  dc.SelectFont(previous);
}

void CZELCtrl::HideIndicator() {
  zel::win::Window* popup = m_indicator.Window();
  if (m_indicator.card != nullptr && popup != nullptr) m_indicator.card->DeleteWindow(popup);
  if (popup == nullptr) return;
  popup->SetText("");
  popup->Hide();
  popup->KillTimer(kTimerIndicator);
}
