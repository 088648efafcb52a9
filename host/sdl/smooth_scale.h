// Bilinear scaling of opaque pictures for presentation: the lobby's frame and
// its popup on a window larger (or smaller) than the lobby.
#pragma once

#include <SDL.h>

#include "platform/gy/gy_types.h"

namespace zel::host {

// `picture` at `width` x `height`.
GyBitmap ScaleSmoothly(const GyBitmap& picture, int width, int height);

// Draws `picture` into `rect` of `target` (a 32-bit surface), scaled smoothly
// when the sizes differ. False when SDL cannot.
bool DrawScaled(const GyBitmap& picture, SDL_Surface* target, const SDL_Rect& rect);

}  // namespace zel::host
