// Fonts for device-context text: faces found through fontconfig ("Arial" is
// Liberation Sans, then DejaVu Sans), rendered by FreeType with hinted
// integer advances and the window system's metric conventions.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/gy/font_impl.h"
#include "platform/log/log.h"

namespace {

FT_Library Library() {
  // One FreeType instance for the process, kept until exit.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

bool SameFamily(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

struct FontFile {
  std::string path;
  int index = 0;
};

// The file of `family` at the weight, only when fontconfig really has that
// family (its best match for an unknown family is some other face).
std::optional<FontFile> FindFamily(const std::string& family, bool bold) {
  static std::map<std::pair<std::string, bool>, std::optional<FontFile>> cache;
  const auto key = std::make_pair(family, bold);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<FontFile> found;
  static const bool ready = [] {
    if (!FcInit()) return false;
    // fontconfig's tables are freed at exit; they hold pointers in an encoded
    // form that leak checkers would otherwise report.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (ready) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
      FcChar8* matchedFamily = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
          FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          SameFamily(reinterpret_cast<const char*>(matchedFamily), family.c_str())) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index};
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  cache[key] = found;
  return found;
}

std::optional<FontFile> Resolve(std::string_view face, bool bold) {
  const std::string name(face);
  const bool generic = name.empty() || SameFamily(name.c_str(), "Arial") || SameFamily(name.c_str(), "sans-serif") ||
                       SameFamily(name.c_str(), "MS Sans Serif");
  if (!generic) {
    if (auto file = FindFamily(name, bold)) return file;
  }
  for (const char* fallback : {"Liberation Sans", "DejaVu Sans"}) {
    if (auto file = FindFamily(fallback, bold)) return file;
  }
  static bool warned = false;
  if (!warned) {
    warned = true;
    zel::log::Write(
        zel::log::Level::Warning,
        "gy: no font for \"" + name + "\" (neither Liberation Sans nor DejaVu Sans is installed); text is not drawn");
  }
  return std::nullopt;
}

// Windows-1252 for the 8-bit texts of the lobby.
std::uint32_t ToUnicode(unsigned char c) {
  static const std::uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

}  // namespace

GyFont::Impl::~Impl() {
  if (face != nullptr) FT_Done_Face(face);
}

const GyFont::Impl::Glyph& GyFont::Impl::GlyphOf(unsigned char c) {
  if (glyphs[c]) return *glyphs[c];
  glyphs[c] = std::make_unique<Glyph>();
  Glyph& g = *glyphs[c];
  if (face == nullptr) return g;
  if (FT_Load_Char(face, ToUnicode(c), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);  // hinted: whole pixels
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.stride = (g.width + 3) & ~3;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.coverage.assign(static_cast<std::size_t>(g.stride) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                                             : bm.buffer + static_cast<std::ptrdiff_t>(g.height - 1 - y) * -bm.pitch;
    std::copy_n(row, g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.stride);
  }
  g.image = zel::gy::PixmanImage(pixman_image_create_bits(
      PIXMAN_a8, g.width, g.height, reinterpret_cast<std::uint32_t*>(g.coverage.data()), g.stride));
  return g;
}

int GyFont::Impl::Advance(std::string_view text) {
  int width = 0;
  for (char c : text) width += GlyphOf(static_cast<unsigned char>(c)).advance;
  return width;
}

GyFont::GyFont() : impl_(std::make_unique<Impl>()) {}
GyFont::~GyFont() = default;

std::unique_ptr<GyFont> GyFont::CreatePointFont(int tenthsOfPoint, std::string_view face, int weight) {
  std::unique_ptr<GyFont> font(new GyFont());
  Impl& impl = *font->impl_;
  // Points at 96 dots per inch, the em height in whole pixels.
  impl.pixelHeight = std::max(1, static_cast<int>(std::lround(std::abs(tenthsOfPoint) * 96.0 / 720.0)));
  impl.ascent = impl.pixelHeight;
  impl.lineHeight = impl.pixelHeight;
  const std::optional<FontFile> file = Resolve(face, weight >= 600);
  FT_Library library = Library();
  if (!file || library == nullptr) return font;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(library, file->path.c_str(), file->index, &ftFace) != 0) return font;
  if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(impl.pixelHeight)) != 0) {
    FT_Done_Face(ftFace);
    return font;
  }
  impl.face = ftFace;
  const double scale = static_cast<double>(impl.pixelHeight) / ftFace->units_per_EM;
  double winAscent = ftFace->ascender, winDescent = -ftFace->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
      os2 != nullptr && os2->version != 0xFFFF) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  impl.ascent = static_cast<int>(std::lround(winAscent * scale));
  impl.lineHeight = impl.ascent + static_cast<int>(std::lround(winDescent * scale));
  return font;
}

GyFont* GyFont::AnsiVarFont() {
  static const std::unique_ptr<GyFont> stock = CreatePointFont(80, "sans-serif", FW_NORMAL);
  return stock.get();
}

int GyFont::PixelHeight() const { return impl_->pixelHeight; }
int GyFont::LineHeight() const { return impl_->lineHeight; }
int GyFont::Ascent() const { return impl_->ascent; }
