// The pixels of a texture: an opaque colour plane and a separate alpha plane,
// so clearing and re-copying the alpha never loses colour; the premultiplied
// picture drawn by DrawPrimitive is combined from both when either changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

struct CGyTexture::Data {
  Data(int w, int h)
      : colour(w, h), alphaStride((w + 3) & ~3), alpha(static_cast<std::size_t>(alphaStride) * h, 0), composed(w, h) {}

  int Width() const { return colour.width; }
  int Height() const { return colour.height; }
  std::uint8_t* AlphaRow(int y) { return alpha.data() + static_cast<std::size_t>(y) * alphaStride; }

  // The premultiplied texture, recombined when colour or alpha changed.
  GyBitmap& Composed() {
    if (dirty) {
      zel::gy::PixmanImage src(pixman_image_create_bits(PIXMAN_x8r8g8b8, Width(), Height(), colour.pixels.data(),
                                                        Width() * 4));
      zel::gy::PixmanImage mask(pixman_image_create_bits(PIXMAN_a8, Width(), Height(),
                                                         reinterpret_cast<std::uint32_t*>(alpha.data()), alphaStride));
      zel::gy::PixmanImage dst = zel::gy::Wrap(composed);
      pixman_image_composite32(PIXMAN_OP_SRC, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, 0, 0, Width(), Height());
      dirty = false;
    }
    return composed;
  }

  GyBitmap colour;   // 0xFFRRGGBB
  int alphaStride;   // bytes per alpha row, a multiple of 4 as pixman needs
  std::vector<std::uint8_t> alpha;
  GyBitmap composed;
  bool dirty = true;
};
