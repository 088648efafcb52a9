/*
 * Picks SDL's video drivers from the environment before SDL starts, and judges the driver it chose
 * afterwards.
 */
#include "host/sdl/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace zel::host {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayLooksUsable() { return Set("SDL_VIDEODRIVER") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

void ChooseVideoDrivers() {
  if (Set("WAYLAND_DISPLAY")) {
    // SDL tries the list in order, so X11 is used only if Wayland fails.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, Set("DISPLAY") ? "wayland,x11" : "wayland");
  } else if (Set("DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

bool VideoDriverIsInvisible() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool VideoDriverShowsWindows() { return Set("SDL_VIDEODRIVER") || !VideoDriverIsInvisible(); }

}  // namespace zel::host
