#include "host/sdl/display_scale.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zel::host {

namespace {

// SDL reads the DPI from the monitor's reported size; virtual and many remote
// X displays report none. There the desktop's font DPI (Xft.dpi, what HiDPI
// desktops set) or else the screen's size in millimetres says it.
double X11Dpi() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  double dpi = 0;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
      XrmDestroyDatabase(database);
    }
  }
  if (!(dpi > 0)) {
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayWidthMM(display, screen);
    if (millimetres > 0) dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
  }
  XCloseDisplay(display);
  return dpi;
}

}  // namespace

double ChooseScale(double dpi, int usableWidth, int usableHeight, int lobbyWidth, int lobbyHeight) {
  const bool bounded = usableWidth > 0 && usableHeight > 0;
  double chosen = 1;
  for (const double scale : {1.5, 2.0, 3.0}) {
    // A little below the exact DPI still counts: screens report 141 for 144.
    if (!(dpi >= 96 * scale * 0.95)) break;
    if (bounded && (lobbyWidth * scale > usableWidth || lobbyHeight * scale > usableHeight)) break;
    chosen = scale;
  }
  return chosen;
}

double ScaleForDisplay(int displayIndex, int lobbyWidth, int lobbyHeight) {
  float sdlDpi = 0;
  double dpi = SDL_GetDisplayDPI(displayIndex, nullptr, &sdlDpi, nullptr) == 0 ? sdlDpi : 0;
  if (!(dpi > 0)) dpi = X11Dpi();
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  return ChooseScale(dpi, usable.w, usable.h, lobbyWidth, lobbyHeight);
}

}  // namespace zel::host
