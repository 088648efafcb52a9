// The private side of GyFont, shared by the font loader and the device context.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gy/gy_dc.h"
#include "platform/gy/gy_internal.h"

namespace zel {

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
  // The rendered glyph of a character (cached), from this font's face or,
  // when it has none for the character, from a fallback face fontconfig
  // finds for it (rendered at the same pixel size on the same baseline).
  const Glyph& GlyphOf(char32_t c);
  // Width of a line of text in pixels.
  int Advance(std::string_view text);
  bool HasFace() const { return face != nullptr; }

  FT_Face face = nullptr;
  bool bold = false;
  int pixelHeight = 0;
  int ascent = 0;
  int lineHeight = 0;
  // Latin-1 in a table, everything else by code point.
  std::array<std::unique_ptr<Glyph>, 256> glyphs;
  std::unordered_map<char32_t, std::unique_ptr<Glyph>> wideGlyphs;
  // Fallback faces by font file, opened at this font's size.
  std::map<std::string, FT_Face> fallbackFaces;

 private:
  Glyph& NewGlyph(char32_t c);
  FT_Face FaceFor(char32_t c);
};

}  // namespace zel
