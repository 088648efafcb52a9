// The private side of GyFont, shared by the font loader and the device context.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gy/gy_dc.h"
#include "platform/gy/gy_internal.h"

struct GyFont::Impl {
  struct Glyph {
    int advance = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    std::vector<std::uint8_t> coverage;
    zel::gy::PixmanImage image;  // a8 view of `coverage`
  };

  ~Impl();
  // The rendered glyph of an 8-bit character (cached).
  const Glyph& GlyphOf(unsigned char c);
  // Width of a line of text in pixels.
  int Advance(std::string_view text);
  bool HasFace() const { return face != nullptr; }

  FT_Face face = nullptr;
  int pixelHeight = 0;
  int ascent = 0;
  int lineHeight = 0;
  std::array<std::unique_ptr<Glyph>, 256> glyphs;
};
