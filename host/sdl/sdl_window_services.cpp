#include "host/sdl/sdl_window_services.h"

#include <algorithm>
#include <string>

#include "host/sdl/sdl_keys.h"
#include "platform/gy/gy_dc.h"

namespace zel::host {

class SdlWindowServices::SdlWindow final : public zel::win::Window {
 public:
  SdlWindow(SdlWindowServices* services, zel::win::WindowHandler* handler, SDL_Window* window, bool popup, int width,
            int height)
      : services_(services), handler_(handler), window_(window), popup_(popup), width_(width), height_(height) {}
  ~SdlWindow() override {
    if (services_ != nullptr) services_->Forget(this);
    if (popup_ && window_ != nullptr) SDL_DestroyWindow(window_);
  }

  void SetText(std::string_view text) override {
    text_ = std::string(text);
    if (!popup_ && window_ != nullptr) SDL_SetWindowTitle(window_, ("Casino lobby - " + text_).c_str());
  }
  std::string GetText() const override { return text_; }
  void SetTimer(int timerId, unsigned periodMs) override {
    if (services_ != nullptr) services_->StartTimer(this, timerId, periodMs);
  }
  void KillTimer(int timerId) override {
    if (services_ != nullptr) services_->StopTimer(this, timerId);
  }
  zel::win::Point ScreenPosition() const override {
    zel::win::Point p;
    if (window_ != nullptr) SDL_GetWindowPosition(window_, &p.x, &p.y);
    return p;
  }
  void MoveSize(int x, int y, int width, int height) override {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (window_ == nullptr) return;
    SDL_SetWindowPosition(window_, x, y);
    SDL_SetWindowSize(window_, width_, height_);
    dirty_ = true;
  }
  void ShowNoActivate() override {
    if (window_ == nullptr) return;
    visible_ = true;
    SDL_ShowWindow(window_);
    dirty_ = true;
  }
  void Hide() override {
    visible_ = false;
    if (window_ != nullptr && popup_) SDL_HideWindow(window_);
  }
  bool IsVisible() const override { return popup_ ? visible_ : true; }
  void Invalidate() override { dirty_ = true; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Paint() {
    dirty_ = false;
    if (!popup_ || !visible_ || window_ == nullptr || handler_ == nullptr) return;
    GyBitmap bitmap(width_, height_);
    {
      GyDC dc(&bitmap);
      handler_->OnPaint(dc, width_, height_);
    }
    // The thin border of a tool window.
    for (int x = 0; x < width_; ++x) bitmap.Row(0)[x] = bitmap.Row(height_ - 1)[x] = 0xFF404040;
    for (int y = 0; y < height_; ++y) bitmap.Row(y)[0] = bitmap.Row(y)[width_ - 1] = 0xFF404040;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(bitmap.pixels.data(), width_, height_, 32, width_ * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (target != nullptr && source != nullptr) {
      SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(source, nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window_);
    }
    if (source != nullptr) SDL_FreeSurface(source);
  }

  SdlWindowServices* services_;
  zel::win::WindowHandler* handler_;
  SDL_Window* window_;
  bool popup_;
  int width_, height_;
  std::string text_;
  bool visible_ = false;
  bool dirty_ = false;
};

SdlWindowServices::SdlWindowServices(SDL_Window* hostWindow) : hostWindow_(hostWindow) {
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
}

SdlWindowServices::~SdlWindowServices() {
  for (SdlWindow* window : windows_) window->services_ = nullptr;
  if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
  if (wait_ != nullptr) SDL_FreeCursor(wait_);
}

std::unique_ptr<zel::win::Window> SdlWindowServices::CreateControlWindow(zel::win::WindowHandler* handler, int width,
                                                                         int height) {
  auto window = std::make_unique<SdlWindow>(this, handler, hostWindow_, false, width, height);
  windows_.push_back(window.get());
  return window;
}

std::unique_ptr<zel::win::Window> SdlWindowServices::CreatePopup(zel::win::WindowHandler* handler) {
  SDL_Window* popup = SDL_CreateWindow("", 0, 0, 100, 100,
                                       SDL_WINDOW_TOOLTIP | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                           SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  if (popup == nullptr) return nullptr;
  auto window = std::make_unique<SdlWindow>(this, handler, popup, true, 100, 100);
  windows_.push_back(window.get());
  return window;
}

void SdlWindowServices::PostPaintToParent(zel::win::Window&) { posted_ = true; }

void SdlWindowServices::SendPaintToParent(zel::win::Window&) {
  if (parentPaint_) parentPaint_();
}

void SdlWindowServices::SetCursor(zel::win::Cursor cursor) {
  SDL_Cursor* wanted = cursor == zel::win::Cursor::Wait ? wait_ : arrow_;
  if (wanted != nullptr) SDL_SetCursor(wanted);
}

zel::win::Point SdlWindowServices::PointerScreenPosition() const {
  zel::win::Point p;
  SDL_GetGlobalMouseState(&p.x, &p.y);
  return p;
}

void SdlWindowServices::ShowNotice(std::string_view caption, std::string_view text) {
  if (noticeObserver_) noticeObserver_(text);
  const std::string c(caption), t(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), hostWindow_);
}

void SdlWindowServices::StartTimer(SdlWindow* window, int id, std::uint32_t period) {
  StopTimer(window, id);
  period = std::max<std::uint32_t>(period, 10);
  timers_.push_back({window, id, period, SDL_GetTicks64() + period});
}

void SdlWindowServices::StopTimer(SdlWindow* window, int id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
}

void SdlWindowServices::Forget(SdlWindow* window) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
  std::erase(windows_, window);
}

int SdlWindowServices::RunDueTimers() {
  const std::uint64_t now = SDL_GetTicks64();
  // Collect first: handlers may set or kill timers, which changes the table.
  std::vector<std::pair<SdlWindow*, int>> due;
  for (Timer& timer : timers_) {
    if (timer.due > now) continue;
    due.emplace_back(timer.window, timer.id);
    timer.due += timer.period;
    if (timer.due <= now) timer.due = now + timer.period;  // a slow loop skips, never bursts
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  int fired = 0;
  for (const auto& [window, id] : due) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) continue;
    if (window->handler_ != nullptr) window->handler_->OnTimer(id);
    ++fired;
  }
  return fired;
}

int SdlWindowServices::MillisecondsToNextTimer() const {
  if (timers_.empty()) return -1;
  const std::uint64_t now = SDL_GetTicks64();
  std::uint64_t next = timers_.front().due;
  for (const Timer& timer : timers_) next = std::min(next, timer.due);
  return next <= now ? 0 : static_cast<int>(next - now);
}

bool SdlWindowServices::TakePostedPaint() {
  const bool posted = posted_;
  posted_ = false;
  return posted;
}

void SdlWindowServices::PaintPopups() {
  const auto windows = windows_;
  for (SdlWindow* window : windows)
    if (window->popup_ && window->dirty_) window->Paint();
}

void SdlWindowServices::HandleEvent(const SDL_Event& event) {
  SdlWindow* control = nullptr;
  for (SdlWindow* window : windows_)
    if (!window->popup_) control = window;
  auto handler = [&]() { return control != nullptr ? control->handler_ : nullptr; };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (handler() && event.motion.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (handler() && event.button.button == SDL_BUTTON_LEFT && event.button.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerDown(event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (handler() && event.button.button == SDL_BUTTON_LEFT && event.button.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerUp(event.button.x, event.button.y);
      break;
    case SDL_KEYDOWN: {
      zel::win::Key key{};
      if (handler() && event.key.windowID == SDL_GetWindowID(hostWindow_) && LobbyKeyFromSdl(event.key, key))
        handler()->OnKey(key);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.windowID == SDL_GetWindowID(hostWindow_)) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && handler()) handler()->OnActivate(1);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && handler()) handler()->OnActivate(0);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) posted_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        for (SdlWindow* window : windows_)
          if (window->popup_ && SDL_GetWindowID(window->window_) == event.window.windowID) window->dirty_ = true;
      }
      break;
    default: break;
  }
}

}  // namespace zel::host
