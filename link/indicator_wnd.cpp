/*
 * Drives a tool-tip popup whose text lives in the window itself: showing stores it there and
 * painting reads it back. Create has to succeed first; until then showing and hiding leave no
 * trace. A show request measures the text, places the still hidden window and starts a timer, and
 * the timer callback makes it visible. Hiding undoes all of this, including a show that is still
 * pending.
 */
#include "link/indicator_wnd.h"

#include <string_view>

#include "platform/gy/gy.h"
#include "room/lobby_size.h"

namespace zel {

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
  // Stopped at its first tick, so one request leads to one show and the timer does not fire again
  // over a visible popup.
  window_->KillTimer(timerId);
  window_->ShowNoActivate();
}

void CIndicatorWnd::OnPaint(GyDC& dc, int width, int height) {
  GyFont* previous = dc.SelectFont(GyFont::AnsiVarFont());
  dc.FillRect(GyRect{0, 0, width, height}, 0xE1FFFF);

  const std::string text = window_ ? window_->GetText() : std::string();
  const std::size_t lineFeed = text.find('\n');
  // Without a line feed the position is npos, so the whole text becomes the title and the body
  // stays empty.
  const std::string_view title = std::string_view(text).substr(0, lineFeed);
  const std::string_view body =
      lineFeed == std::string::npos ? std::string_view() : std::string_view(text).substr(lineFeed + 1);

  dc.SetBkMode(TRANSPARENT_BK);
  GyRect area{3, 3, width, height};
  if (!title.empty()) {
    GyRect measured = area;
    // DT_CALCRECT only measures, and it does so on a copy, because the call changes the rectangle
    // and the area is still needed for drawing.
    const int titleHeight = dc.DrawText(title, measured, DT_LEFT | DT_TOP | DT_CALCRECT);
    dc.DrawText(title, area, DT_LEFT | DT_TOP);
    // Drawn a second time one pixel to the right, which makes it look bold.
    area.left = 4;
    dc.DrawText(title, area, DT_LEFT | DT_TOP);
    area.left = 3;
    // The body starts right below the measured title; with an empty title it stays at the top
    // margin of 3.
    area.top += titleHeight;
  }
  dc.DrawText(body, area, DT_LEFT | DT_TOP);
  dc.SelectFont(previous);
}

void CIndicatorWnd::ShowIndicator(const std::string& text, const zel::win::Window* owner) {
  zel::win::Point pointer;
  if (zel::win::WindowServices* services = zel::win::Services()) pointer = services->PointerScreenPosition();
  ShowIndicatorAt(text, owner, pointer);
}

void CIndicatorWnd::ShowIndicatorAt(const std::string& text, const zel::win::Window* owner, zel::win::Point pointer) {
  zel::win::Window* popup = window_.get();
  if (popup == nullptr) return;
  if (card_ != nullptr) card_->AddWindow(popup);
  // Cancels the show still pending for an earlier text, so the new one waits its full 250 ms.
  popup->KillTimer(kTimerIndicator);
  popup->SetText(text);

  // Measured in the popup's own font, all lines.
  GyBitmap scratch(1, 1);
  GyDC dc(&scratch);
  dc.SelectFont(GyFont::AnsiVarFont());
  GyRect extent{0, 0, 0, 0};
  dc.DrawText(text, extent, DT_LEFT | DT_TOP | DT_CALCRECT);
  const int w = extent.Width();
  const int h = extent.Height();

  const zel::win::Point corner = owner != nullptr ? owner->ScreenPosition() : zel::win::Point{};
  // Next to the pointer, but never past the control's right or bottom edge.
  int x = pointer.x;
  // The window is made 10 wider than the text, so this x puts its right edge exactly on the
  // control's: with w = 80 it starts 90 before that edge and is 90 wide.
  if (pointer.x - corner.x + w + 10 >= kLobbyWidth) x = corner.x + kLobbyWidth - 10 - w;
  int y = pointer.y;
  // The 30 covers the shift of 20 below the pointer and the 10 of extra height, both added in
  // MoveSize, so the bottom edge lands on the control's.
  if (pointer.y - corner.y + h + 30 >= kLobbyHeight) y = corner.y + kLobbyHeight - 30 - h;
  popup->MoveSize(x, y + 20, w + 10, h + 10);
  popup->Invalidate();
  popup->SetTimer(kTimerIndicator, 250);
}

void CIndicatorWnd::HideIndicator() {
  zel::win::Window* popup = window_.get();
  // Taken off the card's list before it is hidden, the counterpart of AddWindow when showing.
  if (card_ != nullptr && popup != nullptr) card_->DeleteWindow(popup);
  if (popup == nullptr) return;
  popup->SetText("");
  popup->Hide();
  popup->KillTimer(kTimerIndicator);
}

}  // namespace zel
