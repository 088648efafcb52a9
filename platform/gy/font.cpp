// Fonts for device-context text: faces found through fontconfig ("Arial" is
// Liberation Sans, then DejaVu Sans), rendered by FreeType with hinted
// integer advances and the window system's metric conventions. Texts are
// UTF-8 when valid, else Windows-1252; a character the face lacks comes from
// the face fontconfig offers for it (Greek, Cyrillic, CJK, ...).
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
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
#include "platform/text/text_encoding.h"

namespace zel {

namespace {

// Null when FreeType failed to start. The initializer runs once, so a failure is not retried, and
// CreatePointFont checks for null before it opens a face.
FT_Library Library() {
  // One FreeType instance for the process, kept until exit.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// Compares ignoring case for ASCII letters only; other bytes must be identical. The loop stops at
// the end of the shorter name, so the last test is true only when both ended: "arial" equals
// "Arial", but "Arial" against "Arial Black" leaves '\0' against a space and fails.
bool SameFamily(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

// `index` picks the face inside a file that holds several, such as a TrueType collection; it is 0
// for a file with a single face.
struct FontFile {
  std::string path;
  int index = 0;
};

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the faces it ships lie at their Debian paths
// in the bundled file system, looked up by family.
struct BundledFace {
  const char* family;
  bool bold;
  const char* path;
};
constexpr BundledFace kBundledFaces[] = {
    {"Liberation Sans", false, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"Liberation Sans", true, "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"DejaVu Sans", false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans", true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

std::optional<FontFile> FindFamily(const std::string& family, bool bold) {
  for (const BundledFace& face : kBundledFaces) {
    if (face.bold == bold && SameFamily(face.family, family.c_str())) return FontFile{face.path, 0};
  }
  return std::nullopt;
}
#endif

#ifndef __EMSCRIPTEN__
// The file of `family` at the weight, only when fontconfig really has that
// family (its best match for an unknown family is some other face).
bool FontconfigReady() {
  static const bool ready = [] {
    if (!FcInit()) return false;
    // fontconfig's tables are freed at exit; they hold pointers in an encoded
    // form that leak checkers would otherwise report.
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

std::optional<FontFile> FindFamily(const std::string& family, bool bold) {
  // Misses are stored as well as hits, so an unknown family costs one fontconfig query per weight,
  // and a font installed while the process runs is not noticed for a name already asked for. The
  // key is case-sensitive though the family test is not: "arial" and "Arial" take two entries with
  // the same outcome.
  static std::map<std::pair<std::string, bool>, std::optional<FontFile>> cache;
  const auto key = std::make_pair(family, bold);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<FontFile> found;
  if (FontconfigReady()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
      // Both strings point into `match` and die with it, so the path is copied into a FontFile
      // before FcPatternDestroy. Only the family is compared afterwards, not the weight: a family
      // without a bold face still yields its nearest file.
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

#endif

// Generic names, the empty one included, go straight to the fallback list, so "Arial" gives
// Liberation Sans even where a real Arial is installed. Any other name is tried as itself first
// and falls back only if that family is not found.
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
  // One warning for the whole process, naming the face that failed first; later failures return
  // nullopt silently.
  static bool warned = false;
  if (!warned) {
    warned = true;
    zel::log::Write(
        zel::log::Level::Warning,
        "gy: no font for \"" + name + "\" (neither Liberation Sans nor DejaVu Sans is installed); text is not drawn");
  }
  return std::nullopt;
}

#ifdef __EMSCRIPTEN__
// Without fontconfig, DejaVu Sans (the widest of the bundled faces) is the fallback.
std::optional<FontFile> FindFallback(char32_t, bool bold) { return FindFamily("DejaVu Sans", bold); }
#endif

#ifndef __EMSCRIPTEN__
// The file of a face that has character `c`, at the weight, through
// fontconfig's fallback order for sans-serif text; cached per character.
std::optional<FontFile> FindFallback(char32_t c, bool bold) {
  static std::map<std::pair<char32_t, bool>, std::optional<FontFile>> cache;
  const auto key = std::make_pair(c, bold);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<FontFile> found;
  if (FontconfigReady()) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(c));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
      FcChar8* file = nullptr;
      FcCharSet* has = nullptr;
      int index = 0;
      // The best match may still lack the character: then there is none.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
          FcCharSetHasChar(has, static_cast<FcChar32>(c))) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index};
      }
      FcPatternDestroy(match);
    }
    // The pattern keeps its own reference to the character set, so this gives up only the one made
    // here.
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
  }
  cache[key] = found;
  return found;
}

#endif

}  // namespace

GyFont::Impl::~Impl() {
  // An entry may be null, because FaceFor also records files that could not be opened.
  for (auto& [path, fallback] : fallbackFaces) {
    if (fallback != nullptr) FT_Done_Face(fallback);
  }
  if (face != nullptr) FT_Done_Face(face);
}

// Needs a non-null `face`, which GlyphOf checks before calling. Control characters stay with the
// main face without a fallback search. When no fallback can be had the main face is returned too,
// and the character then shows that face's missing-glyph shape.
FT_Face GyFont::Impl::FaceFor(char32_t c) {
  if (FT_Get_Char_Index(face, c) != 0 || c < 0x20) return face;
  const std::optional<FontFile> file = FindFallback(c, bold);
  if (!file) return face;
  // The index is part of the key because several faces can share one path.
  const std::string key = file->path + "#" + std::to_string(file->index);
  auto it = fallbackFaces.find(key);
  if (it == fallbackFaces.end()) {
    FT_Face opened = nullptr;
    if (FT_New_Face(Library(), file->path.c_str(), file->index, &opened) != 0) opened = nullptr;
    if (opened != nullptr && FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
      FT_Done_Face(opened);
      opened = nullptr;
    }
    // A failed open is stored as null, so the same file is not tried again for the next character
    // that leads to it.
    it = fallbackFaces.emplace(key, opened).first;
  }
  return it->second != nullptr ? it->second : face;
}

// Glyphs are held by pointer, so references handed out by GlyphOf stay valid when `wideGlyphs`
// grows and rehashes.
GyFont::Impl::Glyph& GyFont::Impl::NewGlyph(char32_t c) {
  if (c < glyphs.size()) {
    glyphs[c] = std::make_unique<Glyph>();
    return *glyphs[c];
  }
  auto& slot = wideGlyphs[c];
  slot = std::make_unique<Glyph>();
  return *slot;
}

const GyFont::Impl::Glyph& GyFont::Impl::GlyphOf(char32_t c) {
  if (c < glyphs.size()) {
    if (glyphs[c]) return *glyphs[c];
  } else if (auto it = wideGlyphs.find(c); it != wideGlyphs.end()) {
    return *it->second;
  }
  // The empty glyph enters the cache before anything is loaded. Each early return below therefore
  // leaves a usable entry that is not retried: no advance if loading failed, an advance without an
  // image if rendering failed or the character has no ink, like a space.
  Glyph& g = NewGlyph(c);
  if (face == nullptr) return g;
  FT_Face from = FaceFor(c);
  if (FT_Load_Char(from, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
  FT_GlyphSlot slot = from->glyph;
  // The advance is in 1/64 pixel, and adding 32 rounds to the nearest pixel: 480 (7.5 pixels)
  // gives 512 >> 6 = 8.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);  // hinted: whole pixels
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  // Pixman wants rows in multiples of four bytes: a width of 9 gives a stride of 12. The padding
  // bytes stay 0.
  g.stride = (g.width + 3) & ~3;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.coverage.assign(static_cast<std::size_t>(g.stride) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    // A negative pitch means the rows are stored bottom-up. With 10 rows, y = 0 then reads stored
    // row 9, so `coverage` is top-down either way.
    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                                             : bm.buffer + static_cast<std::ptrdiff_t>(g.height - 1 - y) * -bm.pitch;
    std::copy_n(row, g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.stride);
  }
  // The image uses the memory of `coverage` without copying it, so that vector must not be resized
  // or reassigned while the image exists.
  g.image = zel::gy::PixmanImage(pixman_image_create_bits(
      PIXMAN_a8, g.width, g.height, reinterpret_cast<std::uint32_t*>(g.coverage.data()), g.stride));
  return g;
}

// Sums the glyph advances without kerning. Measuring renders and caches the glyphs, so drawing the
// same text later finds them ready.
int GyFont::Impl::Advance(std::string_view text) {
  int width = 0;
  for (const char32_t c : zel::text::DecodeText(text)) width += GlyphOf(c).advance;
  return width;
}

GyFont::GyFont() : impl_(std::make_unique<Impl>()) {}
GyFont::~GyFont() = default;

// Does not return null: when no face can be opened, the font has metrics but its glyphs are empty.
// The size's sign is ignored, and 80 tenths give 80 * 96 / 720 = 10.67, so 11 pixels.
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
  // Set only once the size is accepted; from here the destructor of Impl releases the face.
  impl.face = ftFace;
  impl.bold = weight >= 600;
  // Converts font units to pixels. At 11 pixels and 2048 units per em, an ascent of 1854 becomes
  // 9.96, rounded to 10.
  const double scale = static_cast<double>(impl.pixelHeight) / ftFace->units_per_EM;
  // FreeType's descender is normally negative, below the baseline, while usWinDescent counts
  // downwards as positive; hence the minus sign here and none below. FreeType marks an absent OS/2
  // table with version 0xFFFF, and these values then stay.
  double winAscent = ftFace->ascender, winDescent = -ftFace->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
      os2 != nullptr && os2->version != 0xFFFF) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  impl.ascent = static_cast<int>(std::lround(winAscent * scale));
  // Ascent and descent are rounded separately, so the space below the baseline is a whole number
  // of pixels too.
  impl.lineHeight = impl.ascent + static_cast<int>(std::lround(winDescent * scale));
  return font;
}

// Made on first use and owned by the static pointer; callers must not delete it.
GyFont* GyFont::AnsiVarFont() {
  static const std::unique_ptr<GyFont> stock = CreatePointFont(80, "sans-serif", FW_NORMAL);
  return stock.get();
}

int GyFont::PixelHeight() const { return impl_->pixelHeight; }
int GyFont::LineHeight() const { return impl_->lineHeight; }
int GyFont::Ascent() const { return impl_->ascent; }

}  // namespace zel
