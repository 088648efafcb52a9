/*
 * Scales pictures by wrapping their pixels in temporary SDL surfaces and letting SDL stretch or
 * copy between them. ScaleSmoothly is DrawScaled aimed at a new bitmap.
 */
#include "host/sdl/smooth_scale.h"

#include <algorithm>

namespace zel::host {

namespace {

// The surface borrows the picture's pixels, so it must be freed before they go; freeing it leaves
// them alone.
SDL_Surface* Wrap(const GyBitmap& picture, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                            picture.height, 32, picture.width * 4, format);
}

// Opaque ARGB pixels read the same as the window's usual XRGB format.
bool SameLayout(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

}  // namespace

GyBitmap ScaleSmoothly(const GyBitmap& picture, int width, int height) {
  GyBitmap out(std::max(width, 1), std::max(height, 1));
  const SDL_Rect all{0, 0, out.width, out.height};
  SDL_Surface* target = Wrap(out, SDL_PIXELFORMAT_ARGB8888);
  if (target != nullptr) DrawScaled(picture, target, all);
  // SDL accepts null here. If wrapping failed, `out` is returned as it was constructed.
  SDL_FreeSurface(target);
  return out;
}

bool DrawScaled(const GyBitmap& picture, SDL_Surface* target, const SDL_Rect& rect) {
  if (picture.width <= 0 || picture.height <= 0 || target == nullptr) return false;
  // SDL's linear stretch needs both surfaces in one format, so this decides whether it can write
  // straight into the target.
  const bool sameLayout = SameLayout(target->format->format);
  SDL_Surface* source =
      Wrap(picture, sameLayout ? target->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
  if (source == nullptr) return false;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // SDL writes the clipped rectangle back into its argument, hence a copy of the caller's.
  SDL_Rect where = rect;
  bool ok = false;
  // At equal sizes a plain blit is enough, and it converts the format as well.
  if (rect.w == picture.width && rect.h == picture.height) {
    ok = SDL_BlitSurface(source, nullptr, target, &where) == 0;
  } else if (sameLayout) {
    ok = SDL_SoftStretchLinear(source, nullptr, target, &where) == 0;
  } else {
    // Scaled in our own format first, then converted once.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled != nullptr && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) == 0) {
      SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_NONE);
      ok = SDL_BlitSurface(scaled, nullptr, target, &where) == 0;
    }
    SDL_FreeSurface(scaled);
  }
  SDL_FreeSurface(source);
  return ok;
}

}  // namespace zel::host
