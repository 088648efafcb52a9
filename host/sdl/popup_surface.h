// Where a popup's pixels are shown: a window of its own above the lobby that
// never takes the keyboard focus, with or without a window manager, and on
// X11 never a click either: its input shape is empty, so clicks go through
// it to the lobby's window below.
//
// On X11 that is an override-redirect window on a display connection of its
// own: no window manager places, decorates or focuses it, and nothing gives
// it the focus. (An SDL window cannot be that: SDL hands the focus to every
// window it shows when no window manager runs, and the lobby's window then
// loses its activation, which hides the popup again at once.) Elsewhere an
// SDL tooltip window stands in.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace zel::host {

class PopupSurface {
 public:
  virtual ~PopupSurface() = default;
  // Screen pixels.
  virtual void Place(int x, int y, int width, int height) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Shows `width` x `height` opaque ARGB pixels, rows top down, at the window's
  // top-left corner.
  virtual void Put(const std::uint32_t* pixels, int width, int height) = 0;
  // True once after the window system asked for the content again.
  virtual bool TakeExposed() = 0;
  // The SDL window's id when SDL shows it (its events belong to the popup), else 0.
  virtual std::uint32_t SdlWindowId() const { return 0; }
  // Whether clicks on it reach the window below; when not, the popup is
  // kept off the pointer instead.
  virtual bool PassesClicks() const = 0;
};

// Null when the display is not X11 (or cannot be opened, or has no 24-bit
// true-colour visual).
std::unique_ptr<PopupSurface> CreateX11PopupSurface();
// Null when SDL cannot make the window.
std::unique_ptr<PopupSurface> CreateSdlPopupSurface();

}  // namespace zel::host
