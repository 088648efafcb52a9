// The few window-system services the lobby uses, behind one interface with a
// headless backend (virtual clock, platform/win/headless.h) here and an SDL2
// backend in the host.
//
// Windows deliver their events to a WindowHandler on the one thread that runs
// the backend's loop; nothing here is thread-safe, by design.
//
// What an SDL2 backend does for each service (kept here so both backends stay
// interchangeable):
//   CreateControlWindow  a region of the host's SDL window; pointer events in
//                        it arrive translated to control coordinates.
//   CreatePopup          on X11 an override-redirect window of its own (SDL
//                        would hand it the focus without a window manager),
//                        else an SDL tooltip window; 100 x 100 at (0, 0);
//                        painting goes through a GyDC over a GyBitmap.
//   ShowNoActivate/Hide  map / unmap, never taking the focus.
//   MoveSize             SDL_SetWindowPosition + SDL_SetWindowSize.
//   Invalidate           marks the window; the loop repaints it when idle.
//   SetTimer/KillTimer   a due-time table the loop consults (SDL_GetTicks64),
//                        never SDL_AddTimer, so handlers run on the loop thread.
//   PostPaintToParent    pushes a user event the loop turns into a host paint;
//   SendPaintToParent    calls the host's paint at once.
//   SetCursor            SDL_SetCursor with SDL_SYSTEM_CURSOR_ARROW / _WAIT.
//   PointerScreenPosition SDL_GetGlobalMouseState.
//   ShowNotice           SDL_ShowSimpleMessageBox (blocks until dismissed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel {

class GyDC;  // platform/gy/gy_dc.h

}  // namespace zel

namespace zel::win {

struct ZEL_EXPORT Point {
  int x = 0;
  int y = 0;
};

enum class Cursor { Arrow, Wait };

// The keys the lobby answers; a backend maps its own key codes onto these and
// drops every other key.
enum class Key {
  Tab,
  ShiftTab,
  Left,
  Right,
  Up,
  Down,
  Enter,
  Space,
  Escape,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  // Opens and closes the table finder (F3 on a keyboard).
  FindTable,
};

// The key's name as sessions and traces spell it ("tab", "shift-tab", "left",
// ..., "escape", "0".."9"), and the key of a name (false when unknown).
ZEL_EXPORT std::string_view KeyName(Key key);
ZEL_EXPORT bool KeyFromName(std::string_view name, Key& key);

// What a window receives. The control window gets all of these; the popup only
// timers and paints.
class ZEL_EXPORT WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual void OnTimer(int timerId) {}
  // Paint: draw the client area through `dc` (width x height pixels).
  virtual void OnPaint(GyDC& dc, int width, int height) {}
  virtual void OnPointerMove(int x, int y) {}
  virtual void OnPointerDown(int x, int y) {}
  virtual void OnPointerUp(int x, int y) {}
  virtual void OnKey(Key key) {}
  // state 0: deactivated; 1 or 2: activated.
  virtual void OnActivate(int state) {}
  // A message of the host's own (number >= 1024), with its parameters.
  virtual void OnHostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {}
  // The host asks the control to draw itself into the shared viewport.
  virtual void OnDraw() {}
};

class ZEL_EXPORT Window {
 public:
  virtual ~Window() = default;
  virtual void SetText(std::string_view text) = 0;
  virtual std::string GetText() const = 0;
  // Starting a running timer restarts it with the new period.
  virtual void SetTimer(int timerId, unsigned periodMs) = 0;
  virtual void KillTimer(int timerId) = 0;
  // Top-left corner on the screen.
  virtual Point ScreenPosition() const = 0;
  // Moves and sizes without activating.
  virtual void MoveSize(int x, int y, int width, int height) = 0;
  virtual void ShowNoActivate() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // Marks the window for repainting (its handler's OnPaint runs later).
  virtual void Invalidate() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class ZEL_EXPORT WindowServices {
 public:
  virtual ~WindowServices() = default;
  // The control's window, a child of the host's window.
  virtual std::unique_ptr<Window> CreateControlWindow(WindowHandler* handler, int width, int height) = 0;
  // A top-level popup (topmost tool window, thin border), hidden, 100 x 100 at (0, 0).
  virtual std::unique_ptr<Window> CreatePopup(WindowHandler* handler) = 0;
  // Paint message to the parent of `child`: posted (delivered when the host
  // pumps) or sent (delivered before the call returns).
  virtual void PostPaintToParent(Window& child) = 0;
  virtual void SendPaintToParent(Window& child) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual Point PointerScreenPosition() const = 0;
  // The modal notice: returns once acknowledged.
  virtual void ShowNotice(std::string_view caption, std::string_view text) = 0;

  // Called by SetServices when this backend becomes, or stops being, the
  // process's window system (the headless backend installs its clock here).
  virtual void OnInstall() {}
  virtual void OnRemove() {}
};

// The process's window system. The host installs its backend before it
// creates a control; null until then. Installing another backend (or null)
// removes the previous one first.
ZEL_EXPORT WindowServices* Services();
ZEL_EXPORT void SetServices(WindowServices* services);

}  // namespace zel::win
