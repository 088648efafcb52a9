// The pixels of a texture: an opaque colour plane and a separate alpha plane,
// so clearing and re-copying the alpha never loses colour; the premultiplied
// picture drawn by DrawPrimitive is combined from both when either changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

namespace zel {

struct CGyTexture::Data {
  Data(int w, int h)
      : colour(w, h), alphaStride((w + 3) & ~3), alpha(static_cast<std::size_t>(alphaStride) * h, 0), composed(w, h) {}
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
  // opaque colour scaled by the alpha, rounded as pixman's OVER of the colour
  // through the alpha onto transparent black rounds it.
  GyBitmap& Composed() {
    if (dirty) {
      Recombine();
      dirty = false;
    }
    return composed;
  }
  void Recombine();
  // What recorded quads know of the texture, so one can tell the parts of
  // its box that a change reaches: the version noted last, the one noted
  // before it (0 when none) and the texels of the composed picture that
  // differ between the two (marked as Recombine rewrites them, since the
  // last note in `pending`). Called after Composed().
  void Note() {
    if (noted.version == version) return;
    noted.before = noted.version;
    std::swap(noted.changed, pending);
    pending.Clear(Width(), Height());
    noted.version = version;
  }
  struct Noted {
    std::uint64_t version = 0, before = 0;
    zel::gy::TexelCoverage changed;
  };
  Noted noted;
  zel::gy::TexelCoverage pending;

  // What a quad needs besides the pixels (after Composed()).
  zel::gy::QuadTextureExtras Extras() { return {&coverage, &quads, version}; }

  GyBitmap colour;  // 0xFFRRGGBB
  int alphaStride;  // bytes per alpha row, a multiple of 4 as pixman needs
  std::vector<std::uint8_t> alpha;
  GyBitmap composed;
  bool dirty = true;
  std::uint64_t serial = zel::gy::NextSerial();  // what a recorded draw names it by
  std::uint64_t version = zel::gy::NextSerial();
  zel::gy::TexelCoverage coverage;  // of `composed`
  zel::gy::SampledQuadCache quads;  // what the quads showing it drew
};

}  // namespace zel
