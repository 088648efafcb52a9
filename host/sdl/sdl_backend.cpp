/*
 * Runs one SDL window around one lobby. Open makes the window first and the lobby second; after
 * that each Step sleeps, hands the waiting events on, lets the lobby work and presents the
 * outcome. The lobby's callbacks draw nothing: they set repaint_ and popupChanged_, which
 * ProcessAndPresent clears and acts on, or push an SDL event that ends the sleep. Pointer
 * positions pass through the frame's placement on their way to the lobby.
 */
#include "host/sdl/sdl_backend.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/sdl/display_scale.h"
#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/video_driver.h"
#include "host/sdl/window_fit.h"

using zel::host::FrameWindow;
using zel::host::MonotonicMs;

namespace {

// More changed rectangles than this are merged by the lobby.
constexpr int kMaxDamage = 32;
// While the popup shows, its own display connection is looked at this often
// for exposures (nothing wakes the loop for them).
constexpr std::int64_t kPopupPollMs = 100;

// The work area of the display the window opens on (0 x 0 when unknown).
zel::host::WindowBox WorkArea() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {usable.x, usable.y, usable.w, usable.h};
}

}  // namespace

int zel_sdl::Open(const zel_options& options, const zel_sdl_options& windowOptions, std::unique_ptr<zel_sdl>& out) {
  // On an early return this half-built object is destroyed, so the destructor has to cope with any
  // member still unset; `out` is written only on success.
  std::unique_ptr<zel_sdl> sdl(new zel_sdl());
  if (const int error = sdl->OpenWindow(windowOptions); error != ZEL_OK) return error;
  if (const int error = sdl->CreateLobby(options); error != ZEL_OK) return error;
  out = std::move(sdl);
  return ZEL_OK;
}

int zel_sdl::OpenWindow(const zel_sdl_options& windowOptions) {
  if (!zel::host::DisplayLooksUsable()) {
    SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return ZEL_SDL_E_DISPLAY;
  }
  // The window's surface is plain memory sent to the display, not a 3D framebuffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Must come before SDL_InitSubSystem, which is where SDL settles on a driver.
  zel::host::ChooseVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return ZEL_SDL_E_DISPLAY;
  // Set only once the subsystem runs, so that the destructor's quit matches a successful start.
  videoStarted_ = true;
  if (!zel::host::VideoDriverShowsWindows()) {
    SDL_SetError("SDL chose its '%s' driver, which shows nothing", SDL_GetCurrentVideoDriver());
    return ZEL_SDL_E_DISPLAY;
  }
  const double scale =
      windowOptions.scale > 0 ? windowOptions.scale : zel::host::ScaleForDisplay(0, ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT);
  const zel::host::WindowBox box = zel::host::FitWindow(scale, ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT, WorkArea());
  const char* title = windowOptions.title != nullptr ? windowOptions.title : "Casino lobby";
  // A negative coordinate in the box asks SDL to centre the window on that axis.
  window_ =
      SDL_CreateWindow(title, box.x < 0 ? int{SDL_WINDOWPOS_CENTERED} : box.x,
                       box.y < 0 ? int{SDL_WINDOWPOS_CENTERED} : box.y, box.width, box.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return ZEL_SDL_E_WINDOW;
  frame_ = std::make_unique<FrameWindow>(window_);
  popup_ = std::make_unique<zel::host::PopupWindow>(window_);
  onSdlEvent_ = windowOptions.on_sdl_event;
  sdlUser_ = windowOptions.user;
  // A private event type for OnWake. Dispatch has no case for it: its arrival alone ends the wait,
  // and Step then runs the lobby.
  wakeEvent_ = SDL_RegisterEvents(1);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  return ZEL_OK;
}

int zel_sdl::CreateLobby(zel_options options) {
  if (options.sound_card != 0) {
    // Opened before the lobby is created, because a failure here has to change the options the
    // lobby is created with.
    audio_ = zel::host::SdlAudio::Open(options.sound_rate > 0 ? options.sound_rate : 44100);
    if (audio_ == nullptr) options.sound_card = 0;  // silent, but running
  }
  // The host's callbacks are saved before the lobby exists, since the backend's own take their
  // place in this copy of the options and forward to them. The lobby is given `this` as user
  // pointer, so the object must stay at its address while the lobby lives.
  hostOnEvent_ = options.on_event;
  hostWake_ = options.wake;
  hostUser_ = options.user;
  options.on_event = &zel_sdl::OnLobbyEvent;
  options.wake = &zel_sdl::OnWake;
  options.user = this;
  options.start_ms = MonotonicMs();
  // Due at once, so the first Wait does not sleep.
  nextDueMs_ = options.start_ms;
  const int error = zel_lobby_create(&options, &lobby_);
  if (error != ZEL_OK) return error;
  if (audio_ != nullptr) audio_->Play(lobby_);
  return ZEL_OK;
}

// The order matters. Sound stops before the lobby it pulls from is destroyed, the cursors outlast
// the lobby because OnLobbyEvent uses them, and the frame goes before the window it draws into.
zel_sdl::~zel_sdl() {
  if (audio_ != nullptr) audio_->Play(nullptr);
  audio_.reset();
  popup_.reset();
  if (lobby_ != nullptr) zel_lobby_destroy(lobby_);
  frame_.reset();
  if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
  if (wait_ != nullptr) SDL_FreeCursor(wait_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing else of SDL is in use: its last state goes too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void zel_sdl::OnLobbyEvent(void* user, const zel_event* event) {
  auto* sdl = static_cast<zel_sdl*>(user);
  switch (event->type) {
    case ZEL_EVENT_REPAINT: sdl->repaint_ = true; break;
    case ZEL_EVENT_POPUP_CHANGED: sdl->popupChanged_ = true; break;
    case ZEL_EVENT_CURSOR_CHANGED:
      // A cursor SDL could not make is null, and the current one then stays.
      if (SDL_Cursor* cursor = event->value == ZEL_CURSOR_WAIT ? sdl->wait_ : sdl->arrow_) SDL_SetCursor(cursor);
      break;
    default: break;
  }
  if (sdl->hostOnEvent_ == nullptr) return;
  // The depth is counted rather than flagged, so InCallback stays true when one host callback
  // leads to another and the inner one returns.
  ++sdl->callbackDepth_;
  sdl->hostOnEvent_(sdl->hostUser_, event);
  --sdl->callbackDepth_;
}

void zel_sdl::OnWake(void* user) {
  auto* sdl = static_cast<zel_sdl*>(user);
  SDL_Event wake{};
  wake.type = sdl->wakeEvent_;
  SDL_PushEvent(&wake);  // thread-safe; it also wakes a waiting loop
  if (sdl->hostWake_ != nullptr) sdl->hostWake_(sdl->hostUser_);
}

bool zel_sdl::Step(std::int64_t untilMs) {
  if (quit_) return false;
  // Wait hands on at most one event; the loop below drains the rest, so a burst of input costs one
  // render. After a quit the lobby is still processed once before false is returned.
  Wait(untilMs);
  SDL_Event event;
  while (!quit_ && SDL_PollEvent(&event)) Dispatch(event);
  ProcessAndPresent();
  return !quit_;
}

void zel_sdl::Wait(std::int64_t untilMs) {
  const std::int64_t now = MonotonicMs();
  // The earliest limit wins, and a negative one means none. At 1000, with the lobby due at 1500,
  // the host's limit at 1200 and a popup showing, the sleep ends at 1100. Work already pending
  // cancels it.
  std::int64_t deadline = nextDueMs_;
  if (untilMs >= 0 && (deadline < 0 || untilMs < deadline)) deadline = untilMs;
  if (popup_->Shown() && (deadline < 0 || now + kPopupPollMs < deadline)) deadline = now + kPopupPollMs;
  if (repaint_ || popupChanged_ || frame_->HasLayerChanges()) deadline = now;
  if (deadline >= 0 && deadline <= now) return;
  SDL_Event event;
  // With no deadline this blocks until an event comes, and OnWake's push counts as one. The cap
  // keeps a distant deadline within the int SDL takes.
  const bool got = deadline < 0 ? SDL_WaitEvent(&event) != 0
                                : SDL_WaitEventTimeout(
                                      &event, static_cast<int>(std::min<std::int64_t>(deadline - now, 1 << 30))) != 0;
  if (got) Dispatch(event);
}

void zel_sdl::Dispatch(const SDL_Event& event) {
  // The host sees each event first, and a nonzero answer withholds it from the backend, SDL_QUIT
  // included.
  if (onSdlEvent_ != nullptr) {
    ++callbackDepth_;
    const int taken = onSdlEvent_(sdlUser_, &event);
    --callbackDepth_;
    if (taken != 0) return;
  }
  const Uint32 own = SDL_GetWindowID(window_);
  switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == own) {
        DispatchWindowEvent(event.window);
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && popup_->Owns(event.window.windowID)) {
        popup_->Repaint();
      }
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: DispatchPointer(event); break;
    case SDL_KEYDOWN: {
      int key = 0, mods = 0;
      if (event.key.windowID == own && zel::host::LobbyKeyFromSdl(event.key, key, mods))
        zel_lobby_key(lobby_, key, mods);
      break;
    }
    default: break;
  }
}

void zel_sdl::DispatchWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      frame_->Resized();
      // The popup is scaled and placed by the frame's placement, so it has to follow a new size.
      popupChanged_ = true;
      break;
    // What the window system lost (under a popup that went, say) is shown again.
    case SDL_WINDOWEVENT_EXPOSED: frame_->Redraw(); break;
    // The popup is placed in screen pixels and does not move along with the window.
    case SDL_WINDOWEVENT_MOVED: popupChanged_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: zel_lobby_set_focused(lobby_, 1); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: zel_lobby_set_focused(lobby_, 0); break;
    case SDL_WINDOWEVENT_LEAVE: zel_lobby_pointer(lobby_, ZEL_POINTER_LEAVE, 0, 0); break;
    default: break;
  }
}

void zel_sdl::DispatchPointer(const SDL_Event& event) {
  const zel::host::LobbyPlacement& at = frame_->Placement();
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.windowID != SDL_GetWindowID(window_)) return;
    // Kept in window pixels for placing the popup, while the lobby gets its own. With the 800
    // pixel lobby shown 1200 wide from x 100, window x 400 becomes 200 and x 99 becomes -1,
    // outside the picture.
    pointer_ = SDL_Point{event.motion.x, event.motion.y};
    zel_lobby_pointer(lobby_, ZEL_POINTER_MOVE, at.ToLobbyX(event.motion.x), at.ToLobbyY(event.motion.y));
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT || event.button.windowID != SDL_GetWindowID(window_)) return;
  pointer_ = SDL_Point{event.button.x, event.button.y};
  const int kind = event.type == SDL_MOUSEBUTTONDOWN ? ZEL_POINTER_DOWN : ZEL_POINTER_UP;
  zel_lobby_pointer(lobby_, kind, at.ToLobbyX(event.button.x), at.ToLobbyY(event.button.y));
}

void zel_sdl::ProcessAndPresent() {
  // Runs first, so that a repaint or popup change it reports through OnLobbyEvent is shown in this
  // same step.
  nextDueMs_ = zel_lobby_process(lobby_, MonotonicMs());
  if (repaint_ || frame_->HasLayerChanges()) {
    // Cleared before rendering, so a repaint requested during the render is kept for the next
    // step.
    repaint_ = false;
    std::array<zel_rect, kMaxDamage> damage{};
    int count = 0;
    if (zel_lobby_render(lobby_, frame_->Frame(), FrameWindow::kStride, damage.data(), kMaxDamage, &count) != ZEL_OK)
      count = 0;
    // Called even when the render failed and the count is 0, since changed layers still have to
    // reach the window.
    frame_->PresentChanged(damage.data(), count);
  }
  if (popupChanged_) {
    popupChanged_ = false;
    popup_->Update(lobby_, frame_->Placement(), pointer_);
  } else if (popup_->Shown()) {
    // Update puts the pixels anyway, so exposures are looked for only when it did not run.
    popup_->RepaintExposed();
  }
}
