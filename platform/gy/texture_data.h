// The pixels of a texture: an opaque colour plane and a separate alpha plane,
// so clearing and re-copying the alpha never loses colour; the premultiplied
// picture drawn by DrawPrimitive is combined from both when either changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

struct CGyTexture::Data {
  Data(int w, int h)
      : colour(w, h), alphaStride((w + 3) & ~3), alpha(static_cast<std::size_t>(alphaStride) * h, 0), composed(w, h) {
    // The planes never change size, so their pixman views are made once.
    colourImage = zel::gy::PixmanImage(pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, colour.pixels.data(), w * 4));
    alphaImage = zel::gy::PixmanImage(
        pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<std::uint32_t*>(alpha.data()), alphaStride));
    composedImage = zel::gy::Wrap(composed);
  }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  int Width() const { return colour.width; }
  int Height() const { return colour.height; }
  std::uint8_t* AlphaRow(int y) { return alpha.data() + static_cast<std::size_t>(y) * alphaStride; }
  const std::uint8_t* AlphaRow(int y) const { return alpha.data() + static_cast<std::size_t>(y) * alphaStride; }

  // Every change of colour or alpha goes through here.
  void Changed() {
    dirty = true;
    coverage.Forget();
    version = zel::gy::NextSerial();
  }

  // The premultiplied texture, recombined when colour or alpha changed: the
  // opaque colour through the alpha onto transparent black, which is the
  // colour scaled by the alpha (OVER onto zero, pixman's fast masked path).
  GyBitmap& Composed() {
    if (dirty) {
      std::fill(composed.pixels.begin(), composed.pixels.end(), 0u);
      pixman_image_composite32(PIXMAN_OP_OVER, colourImage.get(), alphaImage.get(), composedImage.get(), 0, 0, 0, 0, 0,
                               0, Width(), Height());
      dirty = false;
    }
    return composed;
  }
  // What a quad needs besides the pixels (after Composed()).
  zel::gy::QuadTextureExtras Extras() { return {&coverage, &quads, version}; }

  GyBitmap colour;  // 0xFFRRGGBB
  int alphaStride;  // bytes per alpha row, a multiple of 4 as pixman needs
  std::vector<std::uint8_t> alpha;
  GyBitmap composed;
  zel::gy::PixmanImage colourImage, alphaImage, composedImage;
  bool dirty = true;
  std::uint64_t serial = zel::gy::NextSerial();  // what a recorded draw names it by
  std::uint64_t version = zel::gy::NextSerial();
  zel::gy::TexelCoverage coverage;  // of `composed`
  zel::gy::SampledQuadCache quads;  // what the quads showing it drew
};
