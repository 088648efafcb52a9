/*
 * Picks a window scale of 1, 1.5, 2 or 3 from a display's horizontal DPI, as far as the lobby
 * still fits its usable area.
 */
#include "host/zel-lobby/display_scale.h"

#include <SDL.h>

#include <initializer_list>

namespace zel::host {

double ScaleForDisplay(int displayIndex, int lobbyWidth, int lobbyHeight) {
  float dpi = 0;
  if (SDL_GetDisplayDPI(displayIndex, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) return 1;
  SDL_Rect usable{0, 0, 0, 0};
  const bool bounded = SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0;
  double chosen = 1;
  // Ascending, so the last scale that passes wins: 141 DPI reaches 136.8 for 1.5 but not 182.4 for
  // 2.
  for (const double scale : {1.5, 2.0, 3.0}) {
    // A little below the exact DPI still counts: screens report 141 for 144.
    if (dpi < 96 * scale * 0.95) break;
    if (bounded && (lobbyWidth * scale > usable.w || lobbyHeight * scale > usable.h)) break;
    chosen = scale;
  }
  return chosen;
}

}  // namespace zel::host
