// Engine-private helpers shared by the graphics engine's source files: pixman
// views of our pixel buffers, colour conversions, the PNG writer and the
// perspective quad. Not part of the engine's public surface.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gy/draw_recording.h"
#include "platform/gy/gy.h"
#include "platform/gy/gy_types.h"

namespace zel::gy {

// The largest picture side the engine accepts.
constexpr int kMaxSide = 16384;

// Owns one reference to a pixman image.
class PixmanImage {
 public:
  PixmanImage() = default;
  explicit PixmanImage(pixman_image_t* image) : image_(image) {}
  ~PixmanImage() { Reset(); }
  PixmanImage(PixmanImage&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
  PixmanImage& operator=(PixmanImage&& other) noexcept {
    if (this != &other) {
      Reset();
      image_ = other.image_;
      other.image_ = nullptr;
    }
    return *this;
  }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;

  pixman_image_t* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  void Reset() {
    if (image_ != nullptr) pixman_image_unref(image_);
    image_ = nullptr;
  }

 private:
  pixman_image_t* image_ = nullptr;
};

// A pixman a8r8g8b8 view of the bitmap's pixels (null for an empty bitmap).
// The view does not own the pixels; the bitmap must outlive it and must not
// be resized meanwhile. Read-only uses pass a const bitmap.
PixmanImage Wrap(GyBitmap& bitmap);
PixmanImage Wrap(const GyBitmap& bitmap);
// A view of the rectangle `rect` of the bitmap (which must lie inside it).
PixmanImage WrapPart(const GyBitmap& bitmap, const GyRect& rect);
// A solid fill image of a premultiplied colour.
PixmanImage Solid(std::uint32_t premultipliedArgb);
// An a8 solid image of the given opacity (0..255), for opacity masks.
PixmanImage SolidOpacity(int opacity);

// Drawing into a viewport's working pixels, as its unit asks: restricted to
// the rectangles that changed (disjoint), or only noted and not drawn. Every
// engine path that writes those pixels asks here first: pixman views made by
// Wrap carry the restriction as their clip region, and the engine's own loops
// (Fill, the sampling map) cut their writes to it.
const std::vector<GyRect>* DrawClipOf(const GyBitmap& bitmap);
void SetDrawClip(const GyBitmap& bitmap, const std::vector<GyRect>& rects);
void ClearDrawClip(const GyBitmap& bitmap);
// The same rectangles as a pixman region (null when not restricted).
pixman_region32_t* DrawRegionOf(const GyBitmap& bitmap);
// Whether the bitmap is restricted and `rect` lies wholly outside what it may
// change, so a draw inside `rect` can be left out.
bool OutsideDrawClip(const GyBitmap& bitmap, const GyRect& rect);
// Where the draws into `bitmap` are noted instead of drawn (null: drawn).
std::vector<GyDrawRecord>* RecorderOf(const GyBitmap& bitmap);
void SetRecorder(const GyBitmap& bitmap, std::vector<GyDrawRecord>* records);
// While anything records, the calls are not reported to the call observer:
// it sees the draw that follows, once.
bool ReportsMuted();
// A number no other object of the engine has had.
std::uint64_t NextSerial();

// Intersection of two rectangles (empty rectangles have right <= left).
GyRect Intersect(const GyRect& a, const GyRect& b);
bool IsEmpty(const GyRect& r);
// A bitmap whose pixel vector really holds width x height pixels.
inline bool HasPixels(const GyBitmap& b) {
  return b.width > 0 && b.height > 0 &&
         b.pixels.size() >= static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
}
// The drawable area: empty for a bitmap without its pixels, so every clip
// against it keeps writes inside the vector.
inline GyRect Bounds(const GyBitmap& b) { return HasPixels(b) ? GyRect{0, 0, b.width, b.height} : GyRect{}; }

// 0xRRGGBB -> opaque premultiplied ARGB.
inline std::uint32_t OpaqueRgb(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }
// 0x00BBGGRR -> opaque premultiplied ARGB.
inline std::uint32_t OpaqueColorref(std::uint32_t colorref) {
  return 0xFF000000u | ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}
// Straight (a, r, g, b) -> premultiplied ARGB32.
std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b);
// The colour of a premultiplied pixel without its alpha, 0xRRGGBB (0 for a
// transparent pixel).
std::uint32_t Unpremultiplied(std::uint32_t pixel);
// Grey level (0..255) of a premultiplied pixel's colour.
std::uint32_t GreyLevel(std::uint32_t pixel);

// Opaque fill of `rect` (clipped to the bitmap) with a premultiplied colour.
void Fill(GyBitmap& bitmap, const GyRect& rect, std::uint32_t premultipliedArgb);
// Copies `source` (rectangle `from`) to `at` in `target`, clipped to both.
void CopyRect(const GyBitmap& source, const GyRect& from, GyBitmap& target, GyPoint at);

// Writes the bitmap as an 8-bit RGBA PNG (alpha un-premultiplied).
bool WritePngFile(const GyBitmap& image, const std::string& path);

// One vertex of a textured quad after the view and projection transforms:
// homogeneous clip coordinates and texture coordinates in texels.
struct ClipVertex {
  double x = 0, y = 0, z = 0, w = 1;
  double u = 0, v = 0;
};

// The screen area of the 3D viewport: x, y, width, height in pixels.
struct ScreenViewport {
  double x = 0, y = 0, width = 0, height = 0;
};

// Which texels of a texture are not fully transparent, by blocks of eight
// columns of one row (a bit per block), or, made by Clear and Mark, which
// texels differ between two versions of it (a bit per texel), so a quad can leave
// out the parts of its box that only ever sample transparent (or unchanged)
// texels. The answer
// may say "some" for an area without any (a block holds one beside it, or the
// area is too large to look at), never "none" for one with some.
class TexelCoverage {
 public:
  // Made from `texture` when first needed after Forget().
  void Ensure(const GyBitmap& texture) {
    if (!made_) Build(texture);
  }
  void Forget() { made_ = false; }
  // No texel of a width x height texture marked, then texels marked one by
  // one: bit k of `bits` marks column x + k of row y (x + k inside the row).
  void Clear(int width, int height) { Reset(width, height, 0); }
  void Mark(int x, int y, std::uint32_t bits) {
    if (x % 64 <= 60) {  // four columns from x in one word
      blocks_[static_cast<std::size_t>(y) * words_ + static_cast<std::size_t>(x / 64)] |= std::uint64_t{bits & 0xFu}
                                                                                          << (x % 64);
      bits &= ~0xFu;
    }
    for (; bits != 0; bits &= bits - 1) {
      const int u = x + __builtin_ctz(bits);
      blocks_[static_cast<std::size_t>(y) * words_ + static_cast<std::size_t>(u / 64)] |= std::uint64_t{1} << (u % 64);
    }
  }
  bool Fits(int width, int height) const { return made_ && width_ == width && height_ == height && shift_ == 0; }
  // Whether any texel in columns u0..u1, rows v0..v1 (inclusive, clamped to
  // the texture) may have alpha > 0 (may differ).
  bool Any(int u0, int v0, int u1, int v1) const;

 private:
  void Build(const GyBitmap& texture);
  void Reset(int width, int height, int shift);
  int shift_ = 0;  // a bit holds 2^shift_ columns
  bool made_ = false;
  int width_ = 0, height_ = 0;
  int words_ = 0;                      // 64-bit words per row
  std::vector<std::uint64_t> blocks_;  // words_ x height_
};

// The sampling of a quad's box worked out once for its geometry: for every
// pixel the coverage mask keeps, the texel that pixman's projective bilinear
// fetch reads first, whether it also reads the next column and row (the pad
// repeat stops at the edges) and the two weights, found with pixman's own
// fixed-point stepping and divisions. A draw is then a gather and blend with
// the arithmetic of that fetch and of pixman's OVER, so the pixels are the
// same as a composite through pixman.
struct SamplingMap {
  // Every sample reads a block of 2 x 2 texels from `texel` on: where the
  // fetch reads one column or row twice (pad repeat at an edge), the block
  // takes in its neighbour with no weight, which adds nothing to the exact
  // sum, so the pixel is the same. `step` says which texels beyond the first
  // the block has (bit 0: next column, bit 1: next row); only a texture one
  // texel wide or high has blocks without them.
  struct Sample {
    std::uint32_t texel = 0;  // index of the block's top-left texel
    // The bilinear weights of the block (each 0..16384, summing to 16384):
    // top-left | top-right << 16, bottom-left | bottom-right << 16.
    std::uint32_t top = 0, bottom = 0;
    std::uint8_t mask = 0;  // coverage, 1..255
    std::uint8_t step = 0;
  };
  // Neighbouring covered pixels of one row of the box (at most kRunLength).
  struct Run {
    std::int32_t y = 0, x = 0, count = 0, first = 0;
  };
  static constexpr int kRunLength = 256;
  // A tile of kTileWidth x kTileHeight pixels of the box (cut to it) with
  // covered pixels, and the texels its samples read (inclusive), so the parts
  // of the box that a change of some texels reaches are found per tile.
  struct Tile {
    GyRect pixels;  // in the box
    std::int32_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  static constexpr int kTileWidth = 16, kTileHeight = 4;
  std::vector<Tile> tiles;  // by rows of tiles, left to right
  bool built = false;       // worked out for the textures below
  bool usable = false;      // false: pixman's fetch would fail somewhere; draw through pixman
  bool blocks = false;      // every sample has step 3
  int textureWidth = 0, textureHeight = 0;
  std::vector<Sample> samples;
  std::vector<Run> runs;
};

// Works the map out for a box of `width` x `height` pixels with its a8
// coverage mask, the fixed-point map from box pixels to texels and the
// texture's size.
void BuildSamplingMap(const pixman_transform_t& transform, const std::uint8_t* mask, int maskStride, int width,
                      int height, int textureWidth, int textureHeight, SamplingMap& map);
// Draws the texture through the map with its box at `origin` of the target:
// OVER it, or (`over` false, into a cleared box) the masked source itself, as
// pixman's SRC would. Only the parts inside `clip` are written when given
// (disjoint rectangles in target coordinates). Pixels whose four texels are
// all clear are left as they are: they add nothing.
void DrawSampled(const SamplingMap& map, const GyBitmap& texture, GyBitmap& target, GyPoint origin, bool over,
                 const std::vector<GyRect>* clip = nullptr);

// The rectangles of the map's box (at `origin` in the target) whose pixels
// read a texel that `changed` has (disjoint, by rows of tiles).
void ReachedBy(const SamplingMap& map, const TexelCoverage& changed, GyPoint origin, std::vector<GyRect>& parts);

// What a quad drew from a texture that has not changed: the texture sampled
// through the quad's map and its coverage mask, premultiplied, over the quad's
// box. Drawing it OVER the target gives the very pixels the full draw gives
// (the masked source pixel is the same value either way), so an unchanged
// texture on an unchanged quad costs one plain composite.
struct SampledQuadCache {
  struct Key {
    ClipVertex quad[4];
    ScreenViewport viewport;
    GyRect clip;
    int targetWidth = 0, targetHeight = 0;
    std::uint64_t textureVersion = 0;
    bool operator==(const Key& other) const;
    // Equal but for the texture version: the same box, map and mask.
    bool SameGeometry(const Key& other) const;
  };
  // The quad's box, map and coverage mask, which depend on the vertices and
  // the drawing area only: kept for a texture that changes between draws.
  struct Geometry {
    bool valid = false;
    bool shows = false;  // false: kept to know that nothing of the quad shows
    Key key;
    GyRect box;
    double boxToTexel[3][3] = {};    // box pixel -> homogeneous texel
    pixman_transform_t transform{};  // the same, normalised for pixman
    int maskStride = 0;
    std::vector<std::uint8_t> mask;  // a8 coverage over the box
    std::uint64_t serial = 0;        // new for every geometry worked out
    SamplingMap map;
  };
  struct Entry {
    bool valid = false;
    Key key;
    GyRect box;
    GyBitmap sampled;  // box-sized
  };
  Entry entries[2];      // a texture is seldom shown on more than two quads
  std::size_t next = 0;  // the entry replaced next
  Geometry geometry[2];
  std::size_t nextGeometry = 0;
  std::uint64_t lastVersion = ~std::uint64_t{0};  // texture version at the previous draw
};

// What DrawPerspectiveQuad may use besides the texture's pixels.
struct QuadTextureExtras {
  TexelCoverage* coverage = nullptr;  // of the texture passed with it
  SampledQuadCache* cache = nullptr;
  std::uint64_t version = 0;  // changes whenever the texture's pixels do
};

// Draws the texture (premultiplied) onto the quad given by four clip-space
// vertices, perspective-correct with bilinear filtering, blended OVER the
// target and restricted to `clip`. Parts behind the camera are clipped away.
// Returns false when nothing could be drawn (degenerate or invisible quad).
bool DrawPerspectiveQuad(GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture,
                         const ClipVertex (&quad)[4], const QuadTextureExtras& extras = {});

// Where DrawPerspectiveQuad would draw, without drawing: the box of the
// quad's kept geometry and that geometry's serial. False when nothing shows
// or the texture keeps no geometry. Given the texels of the texture that
// changed, also the parts of the box they reach (`reached` false when the
// quad does not sample through a map, so they are not known).
struct QuadReach {
  const TexelCoverage* changed = nullptr;
  std::vector<GyRect> parts;
  bool reached = false;
};
bool QuadFootprint(const GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture,
                   const ClipVertex (&quad)[4], const QuadTextureExtras& extras, GyRect& box, std::uint64_t& shape,
                   QuadReach* reach = nullptr);

}  // namespace zel::gy

namespace zel {

// The engine's way into the insides of its public classes (each names it a
// friend): what the installed headers do not show.
class GyAccess {
 public:
  using TextureData = CGyTexture::Data;
  static void BeginRecording(CGyViewport& viewport, std::vector<GyDrawRecord>& records);
  static void EndRecording(CGyViewport& viewport);
  static std::uint64_t Serial(const CGySurface& surface) { return surface.Serial(); }
  static std::shared_ptr<TextureData> DataOf(const CGyTexture& texture) { return texture.data_; }
};

}  // namespace zel
