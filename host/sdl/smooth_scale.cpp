/*
 * Draws pixel pictures onto SDL surfaces, scaled or as an unscaled part. The source is wrapped as
 * a surface over the caller's memory, and the target's pixel format decides the path: a matching
 * layout is stretched or copied directly, while another goes through a converting blit.
 * ScaleSmoothly uses the same drawing with its own result buffer as the target.
 */
#include "host/sdl/smooth_scale.h"

#include <algorithm>
#include <cstring>

namespace zel::host {

namespace {

SDL_Surface* Wrap(const PixelsView& picture, Uint32 format) {
  // The surface borrows the pixels, so they must outlive it, and freeing it leaves them alone. SDL
  // wants bytes per row: a stride of 800 pixels becomes 3200.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels), picture.width, picture.height,
                                            32, picture.stride * 4, format);
}

// Opaque ARGB pixels read the same as the window's usual XRGB format.
bool SameLayout(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

}  // namespace

std::vector<std::uint32_t> ScaleSmoothly(const PixelsView& picture, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  const SDL_Rect all{0, 0, width, height};
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormatFrom(out.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  // If drawing fails, the caller still gets a buffer of the full size, with every pixel 0.
  if (target != nullptr) DrawScaled(picture, target, all);
  SDL_FreeSurface(target);
  return out;
}

bool DrawScaled(const PixelsView& picture, SDL_Surface* target, const SDL_Rect& rect) {
  if (picture.width <= 0 || picture.height <= 0 || target == nullptr) return false;
  const bool sameLayout = SameLayout(target->format->format);
  // SDL_SoftStretchLinear needs the same format on both sides, so the source takes the target's
  // own format name when the layouts agree.
  SDL_Surface* source = Wrap(picture, sameLayout ? target->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888});
  if (source == nullptr) return false;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // A copy, because SDL_BlitSurface writes the clipped rectangle back into the one it is given.
  SDL_Rect where = rect;
  bool ok = false;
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

bool DrawPart(const PixelsView& picture, const SDL_Rect& part, SDL_Surface* target, int x, int y) {
  if (target == nullptr || part.w <= 0 || part.h <= 0) return false;
  // A part that would stick out is refused whole, not clipped: at x 90, a part 20 wide fails on a
  // target 100 wide. The row copy below relies on this.
  if (x < 0 || y < 0 || x + part.w > target->w || y + part.h > target->h) return false;
  if (!SameLayout(target->format->format)) {
    SDL_Surface* source = Wrap(picture, SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) return false;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect from = part, to{x, y, part.w, part.h};
    const bool ok = SDL_BlitSurface(source, &from, target, &to) == 0;
    SDL_FreeSurface(source);
    return ok;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  // The lobby's pixels are the window's own layout: rows are copied as they are.
  for (int row = 0; row < part.h; ++row) {
    // `pitch` counts bytes but `stride` counts pixels, so the target is stepped through as bytes:
    // with pitch 400, row 2 at x 3 starts at byte 812.
    auto* to = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y + row) * target->pitch +
               static_cast<std::ptrdiff_t>(x) * 4;
    const std::uint32_t* from = picture.pixels + static_cast<std::ptrdiff_t>(part.y + row) * picture.stride + part.x;
    std::memcpy(to, from, static_cast<std::size_t>(part.w) * 4);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return true;
}

}  // namespace zel::host
