// Bilinear scaling of opaque pictures for presentation: the lobby's frame and
// its popup on a window larger (or smaller) than the lobby.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zel::host {

// Opaque XRGB or ARGB pixels, rows `stride` pixels apart.
struct PixelsView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// `picture` at `width` x `height`, rows without gaps.
std::vector<std::uint32_t> ScaleSmoothly(const PixelsView& picture, int width, int height);

// Draws `picture` into `rect` of `target` (a 32-bit surface), scaled smoothly
// when the sizes differ. False when SDL cannot.
bool DrawScaled(const PixelsView& picture, SDL_Surface* target, const SDL_Rect& rect);

// Copies `part` of `picture` unscaled to (x, y) of `target`.
bool DrawPart(const PixelsView& picture, const SDL_Rect& part, SDL_Surface* target, int x, int y);

}  // namespace zel::host
