/*
 * Connects the lobby's windows, timers and notices to SDL from the host's loop. Input enters
 * through HandleEvent, is mapped to lobby pixels by the current placement and reaches the control
 * window's handler. Paint requests mostly just set a flag, which the loop collects through
 * TakePostedPaint and PaintPopups. Callers own the windows while the services keep bare pointers
 * to them, so a dying window calls Forget, and dying services clear each window's pointer back;
 * either side may go first.
 */
#include "host/sdl/sdl_window_services.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/sdl/popup_surface.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/smooth_scale.h"
#include "platform/gy/gy_dc.h"

namespace zel::host {

// Serves as both control window and popup; whether popup_ is set decides which. The handler is a
// bare pointer that is not owned here.
class SdlWindowServices::SdlWindow final : public zel::win::Window {
 public:
  // `popup` is null for the control window, which is the host's window.
  SdlWindow(SdlWindowServices* services, zel::win::WindowHandler* handler, std::unique_ptr<PopupSurface> popup,
            int width, int height)
      : services_(services), handler_(handler), popup_(std::move(popup)), width_(width), height_(height) {}
  ~SdlWindow() override {
    if (services_ != nullptr) services_->Forget(this);
  }

  void SetText(std::string_view text) override {
    text_ = std::string(text);
    if (!IsPopup() && services_ != nullptr) {
      SDL_SetWindowTitle(services_->hostWindow_, ("Casino lobby - " + text_).c_str());
    }
  }
  std::string GetText() const override { return text_; }
  void SetTimer(int timerId, unsigned periodMs) override {
    if (services_ != nullptr) services_->StartTimer(this, timerId, periodMs);
  }
  void KillTimer(int timerId) override {
    if (services_ != nullptr) services_->StopTimer(this, timerId);
  }
  zel::win::Point ScreenPosition() const override {
    if (services_ == nullptr) return {};
    return IsPopup() ? position_ : services_->LobbyCorner();
  }
  // In the lobby's coordinates on the screen (see LobbyCorner); the window
  // itself is scaled as the lobby is.
  void MoveSize(int x, int y, int width, int height) override {
    position_ = {x, y};
    // Paint touches the first and last row and column, so each side needs at least one pixel.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (popup_ != nullptr) Place();
    dirty_ = true;
  }
  void ShowNoActivate() override {
    if (popup_ == nullptr) return;
    // Must be set before Paint, which skips hidden popups. Painting comes before Show so that the
    // window is given its current content first.
    visible_ = true;
    Paint();
    popup_->Show();
  }
  void Hide() override {
    visible_ = false;
    if (popup_ != nullptr) popup_->Hide();
  }
  bool IsVisible() const override { return IsPopup() ? visible_ : true; }
  void Invalidate() override { dirty_ = true; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  bool IsPopup() const { return popup_ != nullptr; }
  void Place() {
    if (services_ == nullptr) return;
    const LobbyPlacement& placement = services_->placement_;
    const zel::win::Point corner = services_->LobbyCorner();
    // Only the offset from the lobby's corner is scaled, not the corner itself. With an 800-pixel
    // lobby shown 1600 wide and the corner at x 100, a popup at x 150 is 50 lobby pixels in and
    // lands at 100 + 100 = 200.
    popup_->Place(corner.x + placement.ToWindowWidth(position_.x - corner.x),
                  corner.y + placement.ToWindowHeight(position_.y - corner.y), placement.ToWindowWidth(width_),
                  placement.ToWindowHeight(height_));
  }

  void Paint() {
    // Cleared even when nothing is drawn, so a hidden popup is not retried on every pass;
    // ShowNoActivate paints it again anyway.
    dirty_ = false;
    if (popup_ == nullptr || !visible_ || handler_ == nullptr) return;
    GyBitmap bitmap(width_, height_);
    {
      GyDC dc(&bitmap);
      handler_->OnPaint(dc, width_, height_);
    }
    // The thin border of a tool window.
    for (int x = 0; x < width_; ++x) bitmap.Row(0)[x] = bitmap.Row(height_ - 1)[x] = 0xFF404040;
    // Drawn over the handler's picture and before scaling, so the border grows and shrinks with
    // the rest.
    for (int y = 0; y < height_; ++y) bitmap.Row(y)[0] = bitmap.Row(y)[width_ - 1] = 0xFF404040;
    // Once the services are gone, the default placement applies, which is unscaled.
    const LobbyPlacement placement = services_ != nullptr ? services_->placement_ : LobbyPlacement{};
    if (placement.IsUnscaled()) {
      popup_->Put(bitmap.pixels.data(), width_, height_);
      return;
    }
    // The same rounding as in Place, so the picture matches the window's size exactly.
    const GyBitmap scaled = ScaleSmoothly(bitmap, placement.ToWindowWidth(width_), placement.ToWindowHeight(height_));
    popup_->Put(scaled.pixels.data(), scaled.width, scaled.height);
  }

  // Null once the services are destroyed; the methods that use it check first.
  SdlWindowServices* services_;
  zel::win::WindowHandler* handler_;
  std::unique_ptr<PopupSurface> popup_;
  int width_, height_;
  zel::win::Point position_;
  std::string text_;
  bool visible_ = false;
  bool dirty_ = false;
};

SdlWindowServices::SdlWindowServices(SDL_Window* hostWindow) : hostWindow_(hostWindow) {
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
}

SdlWindowServices::~SdlWindowServices() {
  // Windows may outlive the services; with the pointer cleared, their timer calls do nothing and
  // their destructor skips Forget.
  for (SdlWindow* window : windows_) window->services_ = nullptr;
  if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
  if (wait_ != nullptr) SDL_FreeCursor(wait_);
}

std::unique_ptr<zel::win::Window> SdlWindowServices::CreateControlWindow(zel::win::WindowHandler* handler, int width,
                                                                         int height) {
  auto window = std::make_unique<SdlWindow>(this, handler, nullptr, width, height);
  // The caller gets the ownership; this entry stays until the window's destructor removes it
  // through Forget.
  windows_.push_back(window.get());
  return window;
}

std::unique_ptr<zel::win::Window> SdlWindowServices::CreatePopup(zel::win::WindowHandler* handler) {
  std::unique_ptr<PopupSurface> popup = CreateX11PopupSurface();
  if (popup == nullptr) popup = CreateSdlPopupSurface();
  if (popup == nullptr) return nullptr;
  auto window = std::make_unique<SdlWindow>(this, handler, std::move(popup), 100, 100);
  windows_.push_back(window.get());
  return window;
}

// Posts made before the loop next looks merge into one paint, whereas SendPaintToParent paints
// before it returns.
void SdlWindowServices::PostPaintToParent(zel::win::Window&) { posted_ = true; }

void SdlWindowServices::SendPaintToParent(zel::win::Window&) {
  if (parentPaint_) parentPaint_();
}

void SdlWindowServices::SetCursor(zel::win::Cursor cursor) {
  SDL_Cursor* wanted = cursor == zel::win::Cursor::Wait ? wait_ : arrow_;
  // A cursor that SDL could not create leaves the current one in place.
  if (wanted != nullptr) SDL_SetCursor(wanted);
}

zel::win::Point SdlWindowServices::PointerScreenPosition() const {
  zel::win::Point pointer, window;
  SDL_GetWindowPosition(hostWindow_, &window.x, &window.y);
  if (SDL_GetMouseFocus() == hostWindow_) {
    // From the window's own pointer events: SDL's global state on X11 lags
    // behind warped pointers until the next raw motion.
    SDL_GetMouseState(&pointer.x, &pointer.y);
  } else {
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    // The global state counts from the screen's origin; taking off the window's position makes
    // both branches relative to the window.
    pointer.x -= window.x;
    pointer.y -= window.y;
  }
  // Where the pointer is in the lobby, counted from the lobby's corner on the screen.
  const zel::win::Point corner = LobbyCorner();
  // The reverse of a popup's placement. With an 800-pixel lobby shown 1600 wide and left at 0, a
  // pointer 300 pixels into the window counts as corner.x + 150, the scale in which MoveSize takes
  // positions.
  return {corner.x + placement_.ToLobbyX(pointer.x), corner.y + placement_.ToLobbyY(pointer.y)};
}

zel::win::Point SdlWindowServices::LobbyCorner() const {
  zel::win::Point p;
  SDL_GetWindowPosition(hostWindow_, &p.x, &p.y);
  return {p.x + placement_.left, p.y + placement_.top};
}

void SdlWindowServices::SetPlacement(const LobbyPlacement& placement) {
  placement_ = placement;
  for (SdlWindow* window : windows_) {
    if (!window->IsPopup()) continue;
    // A popup keeps its position and size in lobby pixels, so only its real window is recomputed
    // here; PaintPopups then redraws the content at the new scale.
    window->Place();
    window->dirty_ = true;
  }
}

void SdlWindowServices::ShowNotice(std::string_view caption, std::string_view text) {
  if (noticeObserver_) noticeObserver_(text);
  // SDL and fprintf need terminated strings, which a string_view does not promise.
  const std::string c(caption), t(text);
  // The host's own notice, in the lobby's window, comes first: SDL's box is a
  // window of its own that needs the display's core fonts (so it shows on one
  // display and not on the next) and stands wherever the server puts it. The
  // notice also goes to stderr, where a person starting the lobby from a
  // terminal sees it.
  if (noticeFallback_ || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), hostWindow_) != 0) {
    // Reached when a fallback is set, in which case SDL's box is not tried, or when SDL's box
    // failed.
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (noticeFallback_) noticeFallback_(caption, text);
  }
}

void SdlWindowServices::StartTimer(SdlWindow* window, int id, std::uint32_t period) {
  // Keeps one entry per window and id; starting a running timer again replaces its period and
  // counts from now.
  StopTimer(window, id);
  // Without a lower limit, a period of 0 would be due on every pass and leave the loop no time to
  // wait.
  period = std::max<std::uint32_t>(period, 10);
  timers_.push_back({window, id, period, SDL_GetTicks64() + period});
}

void SdlWindowServices::StopTimer(SdlWindow* window, int id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
}

void SdlWindowServices::Forget(SdlWindow* window) {
  // The window's timers go with it, so the table holds no pointer to a destroyed window.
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
    // Counts from the due time, not from now, so small delays do not add up. With period 100 and
    // due 1000, a pass at 1030 sets 1100; a pass at 1250 finds 1100 already past and sets 1350.
    timer.due += timer.period;
    if (timer.due <= now) timer.due = now + timer.period;  // a slow loop skips, never bursts
  }
  // Lower ids fire first, whatever order the timers were started in.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  int fired = 0;
  for (const auto& [window, id] : due) {
    // An earlier handler in this pass may have destroyed the window, so its pointer is looked up
    // before it is used.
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
  // A copy, because a handler that creates a window while painting would otherwise invalidate the
  // loop's iterators.
  const auto windows = windows_;
  for (SdlWindow* window : windows) {
    if (!window->IsPopup()) continue;
    // Covers surfaces that track exposure themselves; the SDL surface returns false here and is
    // marked by HandleEvent instead.
    if (window->popup_->TakeExposed()) window->dirty_ = true;
    if (window->dirty_) window->Paint();
  }
}

void SdlWindowServices::HandleEvent(const SDL_Event& event) {
  SdlWindow* control = nullptr;
  // Stays null while no control window exists, and pointer, key and focus events are then dropped.
  for (SdlWindow* window : windows_)
    if (!window->IsPopup()) control = window;
  auto handler = [&]() { return control != nullptr ? control->handler_ : nullptr; };
  switch (event.type) {
    // Positions in the bars are passed on too, as coordinates outside the lobby, so the handler
    // can tell that the pointer has left the picture.
    case SDL_MOUSEMOTION:
      if (handler() && event.motion.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerMove(placement_.ToLobbyX(event.motion.x), placement_.ToLobbyY(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (handler() && event.button.button == SDL_BUTTON_LEFT && event.button.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerDown(placement_.ToLobbyX(event.button.x), placement_.ToLobbyY(event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (handler() && event.button.button == SDL_BUTTON_LEFT && event.button.windowID == SDL_GetWindowID(hostWindow_))
        handler()->OnPointerUp(placement_.ToLobbyX(event.button.x), placement_.ToLobbyY(event.button.y));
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
        // Matches by window id; a surface without an SDL window reports 0 and relies on
        // TakeExposed.
        for (SdlWindow* window : windows_)
          if (window->IsPopup() && window->popup_->SdlWindowId() == event.window.windowID) window->dirty_ = true;
      }
      break;
    default: break;
  }
}

}  // namespace zel::host
