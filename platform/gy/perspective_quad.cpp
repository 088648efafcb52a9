// The textured quad of DrawPrimitive: the four vertices' projective map from
// texels to the screen is built in double precision, the visible part of the
// quad (clipped against the camera planes and the drawing area) becomes an
// anti-aliased coverage mask over its bounding box, and pixman composites the
// texture through the inverse map, bilinear, inside that mask only.
//
// pixman's projective fetch costs two divisions and four texel calls per
// pixel, so the box is composited in tiles and only where it can change a
// pixel: tiles the mask leaves empty, and tiles whose texels under the map are
// all transparent, are left out; runs of tiles the mask covers fully go
// without it.
// Every tile starts its rows at the same fixed-point positions as one
// composite of the whole box would, so the pixels are the same.
//
// A quad whose geometry is kept (its texture's cache) goes through its kept
// sampling map instead (sampling_map.cpp): the same pixels as pixman's fetch
// at a fraction of its cost; pixman stays the path of a quad drawn once.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gy/gy_internal.h"

namespace zel::gy {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<std::array<double, 3>, 3>;  // m[row][column]

double Det(const Mat3& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Inverse through the adjugate; false when (relative to its entries) singular.
bool Invert(const Mat3& m, Mat3& inverse) {
  double scale = 0;
  for (const auto& row : m) {
    for (double v : row) scale = std::max(scale, std::fabs(v));
  }
  const double det = Det(m);
  if (scale == 0 || !std::isfinite(det) || std::fabs(det) <= 1e-12 * scale * scale * scale) return false;
  inverse[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  inverse[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  inverse[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return true;
}

Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}

Vec3 Apply(const Mat3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The matrix with columns p0, p1, p2 scaled so that their sum is p3: the map
// of the projective basis (e0, e1, e2, e0 + e1 + e2) onto the four points.
bool BasisMap(const Vec3 (&p)[4], Mat3& out) {
  const Mat3 columns{{{p[0][0], p[1][0], p[2][0]}, {p[0][1], p[1][1], p[2][1]}, {p[0][2], p[1][2], p[2][2]}}};
  Mat3 inverse;
  if (!Invert(columns, inverse)) return false;
  const Vec3 k = Apply(inverse, p[3]);
  for (double c : k) {
    if (std::fabs(c) < 1e-12) return false;  // three of the points on one line
  }
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[r][c] = columns[r][c] * k[c];
  }
  return true;
}

struct Vertex4 {
  double x, y, z, w;
};

// Sutherland-Hodgman against the half-space distance(v) >= 0.
template <typename V, typename Distance, typename Lerp>
std::vector<V> ClipPolygon(const std::vector<V>& polygon, Distance distance, Lerp lerp) {
  std::vector<V> out;
  if (polygon.empty()) return out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const V& a = polygon[i];
    const V& b = polygon[(i + 1) % polygon.size()];
    const double da = distance(a), db = distance(b);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(lerp(a, b, da / (da - db)));
  }
  return out;
}

struct Point {
  double x, y;
};

// Tiles of the box, small enough to leave out the gaps between glyphs.
constexpr int kTileWidth = 8;
constexpr int kTileHeight = 8;

enum class Coverage { None, Partial, Full };

// What the coverage mask holds over a tile.
Coverage TileCoverage(const std::uint8_t* mask, int stride, int x, int y, int w, int h) {
  bool any = false, all = true;
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* p = mask + static_cast<std::size_t>(y + row) * stride + x;
    for (int i = 0; i < w; ++i) {
      any |= p[i] != 0;
      all &= p[i] == 0xFF;
    }
    if (any && !all) return Coverage::Partial;
  }
  return any ? (all ? Coverage::Full : Coverage::Partial) : Coverage::None;
}

// Whether every texel the tile's pixels can sample is transparent. The map
// takes the tile (where its w stays positive) to the convex quadrilateral of
// its corners' images; bilinear reads one texel either side, and one more is
// allowed for the fixed-point map pixman walks.
bool SamplesOnlyTransparent(const Mat3& boxToTexel, const TexelCoverage& coverage, int x, int y, int w, int h) {
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  for (int k = 0; k < 4; ++k) {
    const Vec3 r =
        Apply(boxToTexel, {static_cast<double>(x + (k & 1) * w), static_cast<double>(y + (k >> 1) * h), 1.0});
    if (!(r[2] > 0)) return false;
    const double u = r[0] / r[2], v = r[1] / r[2];
    if (!std::isfinite(u) || !std::isfinite(v) || std::fabs(u) > 1e8 || std::fabs(v) > 1e8) return false;
    umin = k == 0 ? u : std::min(umin, u);
    umax = k == 0 ? u : std::max(umax, u);
    vmin = k == 0 ? v : std::min(vmin, v);
    vmax = k == 0 ? v : std::max(vmax, v);
  }
  const int u0 = static_cast<int>(std::floor(umin - 0.5)) - 1, u1 = static_cast<int>(std::floor(umax - 0.5)) + 2;
  const int v0 = static_cast<int>(std::floor(vmin - 0.5)) - 1, v1 = static_cast<int>(std::floor(vmax - 0.5)) + 2;
  return !coverage.Any(u0, v0, u1, v1);
}

}  // namespace

void TexelCoverage::Reset(int width, int height, int shift) {
  made_ = true;
  width_ = width;
  height_ = height;
  shift_ = shift;
  words_ = (((width_ + (1 << shift) - 1) >> shift) + 63) / 64;
  blocks_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(height_), 0);
}

void TexelCoverage::Build(const GyBitmap& texture) {
  constexpr int kBlock = 8;
  Reset(HasPixels(texture) ? texture.width : 0, HasPixels(texture) ? texture.height : 0, 3);
  const int blocks = (width_ + kBlock - 1) / kBlock;
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = texture.pixels.data() + static_cast<std::size_t>(y) * width_;
    std::uint64_t* out = blocks_.data() + static_cast<std::size_t>(y) * words_;
    for (int b = 0; b < blocks; ++b) {
      const int from = b * kBlock, to = std::min(from + kBlock, width_);
      std::uint32_t any = 0;
      if (to - from == kBlock) {
        for (int x = 0; x < kBlock; ++x) any |= row[from + x];
      } else {
        for (int x = from; x < to; ++x) any |= row[x];
      }
      if ((any >> 24) != 0) out[b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }
}

bool TexelCoverage::Any(int u0, int v0, int u1, int v1) const {
  if (width_ <= 0 || height_ <= 0) return false;
  // Outside the texture the pad repeat reads the edge texels.
  u0 = std::clamp(u0, 0, width_ - 1);
  u1 = std::clamp(u1, 0, width_ - 1);
  v0 = std::clamp(v0, 0, height_ - 1);
  v1 = std::clamp(v1, 0, height_ - 1);
  if (u1 < u0 || v1 < v0) return false;
  const int b0 = u0 >> shift_, b1 = u1 >> shift_;
  const int w0 = b0 / 64, w1 = b1 / 64;
  // A wide area is not worth looking through: it is said to show.
  if (static_cast<std::int64_t>(w1 - w0 + 1) * (v1 - v0 + 1) > 512) return true;
  for (int w = w0; w <= w1; ++w) {
    std::uint64_t bits = ~std::uint64_t{0};
    if (w == w0) bits &= ~std::uint64_t{0} << (b0 % 64);
    if (w == w1) bits &= ~std::uint64_t{0} >> (63 - b1 % 64);
    for (int v = v0; v <= v1; ++v) {
      if ((blocks_[static_cast<std::size_t>(v) * words_ + static_cast<std::size_t>(w)] & bits) != 0) return true;
    }
  }
  return false;
}

bool SampledQuadCache::Key::operator==(const Key& other) const {
  return textureVersion == other.textureVersion && SameGeometry(other);
}

bool SampledQuadCache::Key::SameGeometry(const Key& other) const {
  for (int i = 0; i < 4; ++i) {
    const ClipVertex &a = quad[i], &b = other.quad[i];
    if (a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w || a.u != b.u || a.v != b.v) return false;
  }
  return viewport.x == other.viewport.x && viewport.y == other.viewport.y && viewport.width == other.viewport.width &&
         viewport.height == other.viewport.height && clip.left == other.clip.left && clip.top == other.clip.top &&
         clip.right == other.clip.right && clip.bottom == other.clip.bottom && targetWidth == other.targetWidth &&
         targetHeight == other.targetHeight;
}

// The box, map and coverage mask of a quad (false when nothing shows).
bool MakeGeometry(const GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const ClipVertex (&quad)[4],
                  SampledQuadCache::Geometry& g) {
  // Homogeneous screen positions, linear in clip coordinates, so vertices
  // behind the camera keep their meaning (no division here).
  Vec3 screen[4], texel[4];
  for (int i = 0; i < 4; ++i) {
    const ClipVertex& v = quad[i];
    screen[i] = {vp.x * v.w + (v.x + v.w) * vp.width / 2, vp.y * v.w + (v.w - v.y) * vp.height / 2, v.w};
    texel[i] = {v.u, v.v, 1.0};
  }
  Mat3 toScreen, toTexel, fromTexel;
  if (!BasisMap(screen, toScreen) || !BasisMap(texel, toTexel) || !Invert(toTexel, fromTexel)) return false;
  Mat3 homography = Multiply(toScreen, fromTexel);  // texel -> homogeneous screen
  // Each corner maps to a multiple of its screen vector; a consistent quad has
  // the same sign for all of them, and w > 0 in front of the camera.
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec3 s = Apply(homography, texel[i]);
    int c = 0;
    for (int k = 1; k < 3; ++k) {
      if (std::fabs(screen[i][k]) > std::fabs(screen[i][c])) c = k;
    }
    const double ratio = screen[i][c] != 0 ? s[c] / screen[i][c] : 0;
    (ratio > 0 ? positive : negative) += 1;
  }
  if (positive != 4 && negative != 4) return false;  // folded through infinity
  if (negative == 4) {
    for (auto& row : homography) {
      for (double& c : row) c = -c;
    }
  }
  Mat3 screenToTexel;
  if (!Invert(homography, screenToTexel)) return false;

  // The visible polygon: in front of the near plane (z >= 0, with w > 0) and
  // before the far plane, then projected and cut to the drawing area.
  std::vector<Vertex4> polygon;
  for (const ClipVertex& v : quad) polygon.push_back({v.x, v.y, v.z, v.w});
  auto lerp4 = [](const Vertex4& a, const Vertex4& b, double t) {
    return Vertex4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  };
  double wScale = 0;
  for (const ClipVertex& v : quad) wScale = std::max(wScale, std::fabs(v.w));
  const double wMin = std::max(1e-9, wScale * 1e-7);
  polygon = ClipPolygon(
      polygon, [wMin](const Vertex4& v) { return v.w - wMin; }, lerp4);
  polygon = ClipPolygon(
      polygon, [](const Vertex4& v) { return v.z; }, lerp4);
  polygon = ClipPolygon(
      polygon, [](const Vertex4& v) { return v.w - v.z; }, lerp4);
  if (polygon.size() < 3) return false;
  std::vector<Point> shape;
  for (const Vertex4& v : polygon) {
    const double w = std::max(v.w, wMin);
    shape.push_back({vp.x + (v.x / w + 1) * vp.width / 2, vp.y + (1 - v.y / w) * vp.height / 2});
  }
  auto lerp2 = [](const Point& a, const Point& b, double t) {
    return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  };
  shape = ClipPolygon(
      shape, [&](const Point& p) { return p.x - clip.left; }, lerp2);
  shape = ClipPolygon(
      shape, [&](const Point& p) { return clip.right - p.x; }, lerp2);
  shape = ClipPolygon(
      shape, [&](const Point& p) { return p.y - clip.top; }, lerp2);
  shape = ClipPolygon(
      shape, [&](const Point& p) { return clip.bottom - p.y; }, lerp2);
  if (shape.size() < 3) return false;

  double minX = shape[0].x, maxX = shape[0].x, minY = shape[0].y, maxY = shape[0].y;
  for (const Point& p : shape) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const GyRect box = Intersect(GyRect{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                                      static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))},
                               Intersect(clip, Bounds(target)));
  if (IsEmpty(box)) return false;

  // Coverage of the quad over its bounding box (the buffer is reused).
  const int maskStride = (box.Width() + 3) & ~3;
  const std::size_t maskSize = static_cast<std::size_t>(maskStride) * box.Height();
  if (g.mask.size() < maskSize) g.mask.resize(maskSize);
  std::fill_n(g.mask.begin(), maskSize, std::uint8_t{0});
  PixmanImage mask(pixman_image_create_bits(PIXMAN_a8, box.Width(), box.Height(),
                                            reinterpret_cast<std::uint32_t*>(g.mask.data()), maskStride));
  if (!mask) return false;
  std::vector<pixman_triangle_t> triangles;
  auto fixedPoint = [&](const Point& p) {
    return pixman_point_fixed_t{pixman_double_to_fixed(p.x - box.left), pixman_double_to_fixed(p.y - box.top)};
  };
  for (std::size_t i = 1; i + 1 < shape.size(); ++i) {
    triangles.push_back({fixedPoint(shape[0]), fixedPoint(shape[i]), fixedPoint(shape[i + 1])});
  }
  pixman_add_triangles(mask.get(), 0, 0, static_cast<int>(triangles.size()), triangles.data());

  // Destination pixels are addressed from the box's corner; the inverse map is
  // scaled (a projective map is unchanged by scale) so that the homogeneous
  // values pixman steps through stay well inside its 16.16 range while
  // keeping as many significant bits as possible.
  Mat3 t = Multiply(screenToTexel,
                    Mat3{{{1, 0, static_cast<double>(box.left)}, {0, 1, static_cast<double>(box.top)}, {0, 0, 1}}});
  double largest = 0;
  for (double cx : {0.0, static_cast<double>(box.Width())}) {
    for (double cy : {0.0, static_cast<double>(box.Height())}) {
      const Vec3 r = Apply(t, {cx, cy, 1.0});
      for (double c : r) largest = std::max(largest, std::fabs(c));
    }
  }
  if (largest == 0 || !std::isfinite(largest)) return false;
  const double normalise = 8192.0 / largest;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      g.transform.matrix[r][c] = pixman_double_to_fixed(t[r][c] * normalise);
      g.boxToTexel[r][c] = t[r][c];
    }
  }
  g.box = box;
  g.maskStride = maskStride;
  static std::uint64_t serials = 0;
  g.serial = ++serials;
  g.map.built = false;
  return true;
}

namespace {

bool Drawable(const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture, const ClipVertex (&quad)[4]) {
  if (texture.width <= 0 || texture.height <= 0 || IsEmpty(clip) || vp.width <= 0 || vp.height <= 0) return false;
  for (const ClipVertex& v : quad) {
    for (double c : {v.x, v.y, v.z, v.w, v.u, v.v}) {
      if (!std::isfinite(c)) return false;
    }
  }
  return true;
}

SampledQuadCache::Key KeyOf(const GyBitmap& target, const GyRect& clip, const ScreenViewport& vp,
                            const ClipVertex (&quad)[4], std::uint64_t version) {
  SampledQuadCache::Key key;
  for (int i = 0; i < 4; ++i) key.quad[i] = quad[i];
  key.viewport = vp;
  key.clip = clip;
  key.targetWidth = target.width;
  key.targetHeight = target.height;
  key.textureVersion = version;
  return key;
}

// The kept geometry of the key's quad, worked out when not kept yet (null
// when nothing of the quad shows).
SampledQuadCache::Geometry* KeptGeometry(SampledQuadCache& cache, const SampledQuadCache::Key& key,
                                         const GyBitmap& target, const GyRect& clip, const ScreenViewport& vp,
                                         const ClipVertex (&quad)[4]) {
  for (SampledQuadCache::Geometry& gm : cache.geometry) {
    if (gm.valid && gm.key.SameGeometry(key)) return gm.shows ? &gm : nullptr;
  }
  SampledQuadCache::Geometry* geometry = &cache.geometry[cache.nextGeometry];
  cache.nextGeometry = (cache.nextGeometry + 1) % std::size(cache.geometry);
  geometry->shows = MakeGeometry(target, clip, vp, quad, *geometry);
  geometry->key = key;
  geometry->valid = true;
  return geometry->shows ? geometry : nullptr;
}

// The geometry's map for the texture, worked out once per geometry and
// texture size.
SamplingMap& PreparedMap(SampledQuadCache::Geometry& geometry, const GyBitmap& texture) {
  SamplingMap& map = geometry.map;
  if (!map.built || map.textureWidth != texture.width || map.textureHeight != texture.height) {
    BuildSamplingMap(geometry.transform, geometry.mask.data(), geometry.maskStride, geometry.box.Width(),
                     geometry.box.Height(), texture.width, texture.height, map);
  }
  return map;
}

}  // namespace

bool QuadFootprint(const GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture,
                   const ClipVertex (&quad)[4], const QuadTextureExtras& extras, GyRect& box, std::uint64_t& shape,
                   QuadReach* reach) {
  if (reach != nullptr) reach->reached = false;
  if (extras.cache == nullptr || !Drawable(clip, vp, texture, quad)) return false;
  const SampledQuadCache::Key key = KeyOf(target, clip, vp, quad, extras.version);
  SampledQuadCache::Geometry* geometry = KeptGeometry(*extras.cache, key, target, clip, vp, quad);
  if (geometry == nullptr) return false;
  box = geometry->box;
  shape = geometry->serial;
  if (reach != nullptr && reach->changed != nullptr) {
    SamplingMap& map = PreparedMap(*geometry, texture);
    if (map.usable) {
      ReachedBy(map, *reach->changed, GyPoint{box.left, box.top}, reach->parts);
      reach->reached = true;
    }
  }
  return true;
}

namespace {

// A picture drawn before, composited OVER the target at `box`.
bool CompositeKept(const GyBitmap& sampled, GyBitmap& target, const GyRect& box) {
  PixmanImage from = Wrap(sampled);
  PixmanImage to = Wrap(target);
  if (!from || !to) return false;
  pixman_image_composite32(PIXMAN_OP_OVER, from.get(), nullptr, to.get(), 0, 0, 0, 0, box.left, box.top, box.Width(),
                           box.Height());
  return true;
}

void Keep(SampledQuadCache::Entry& keep, const SampledQuadCache::Key& key, const GyRect& box) {
  keep.key = key;
  keep.box = box;
  keep.valid = true;
}

// A texture unchanged since its previous draw keeps what it drew: the draw's
// result when a kept picture answers it, else none, with `keep` the slot the
// new picture goes to (null when the texture changed).
std::optional<bool> DrawKept(GyBitmap& target, SampledQuadCache& cache, const SampledQuadCache::Key& key,
                             std::uint64_t version, SampledQuadCache::Entry*& keep) {
  const bool unchanged = cache.lastVersion == version;
  cache.lastVersion = version;
  if (!unchanged) return std::nullopt;
  for (SampledQuadCache::Entry& e : cache.entries) {
    if (!e.valid || !(e.key == key)) continue;
    if (OutsideDrawClip(target, e.box)) return true;
    return CompositeKept(e.sampled, target, e.box);
  }
  keep = &cache.entries[cache.next];
  cache.next = (cache.next + 1) % std::size(cache.entries);
  keep->valid = false;
  return std::nullopt;
}

// Through pixman, tile by tile: each band of rows is cut into tiles;
// neighbouring tiles that are drawn go to pixman as one run (with the mask
// when any of them needs it). Tiles that sample only transparent texels are
// left out when the texture's coverage is known.
void DrawTiles(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* into, GyPoint at,
               const SampledQuadCache::Geometry& geometry, const TexelCoverage* texels) {
  const GyRect box = geometry.box;
  const int maskStride = geometry.maskStride;
  const std::vector<std::uint8_t>& coverage = geometry.mask;
  Mat3 t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[r][c] = geometry.boxToTexel[r][c];
  }
  for (int y = 0; y < box.Height(); y += kTileHeight) {
    const int h = std::min(kTileHeight, box.Height() - y);
    int runStart = -1;
    bool runMasked = false;
    auto flush = [&](int end) {
      if (runStart < 0) return;
      pixman_image_composite32(op, src, runMasked ? mask : nullptr, into, runStart, y, runStart, y, at.x + runStart,
                               at.y + y, end - runStart, h);
      runStart = -1;
      runMasked = false;
    };
    for (int x = 0; x < box.Width(); x += kTileWidth) {
      const int w = std::min(kTileWidth, box.Width() - x);
      const Coverage cover = TileCoverage(coverage.data(), maskStride, x, y, w, h);
      if (cover == Coverage::None || (texels != nullptr && SamplesOnlyTransparent(t, *texels, x, y, w, h))) {
        flush(x);
        continue;
      }
      if (runStart < 0) runStart = x;
      runMasked |= cover == Coverage::Partial;
    }
    flush(box.Width());
  }
}

// The sampled picture through a kept geometry's map: straight onto the
// target, or (to keep it) into a box of its own first.
bool DrawThroughMap(GyBitmap& target, const GyBitmap& texture, const SamplingMap& map, const GyRect& box,
                    const SampledQuadCache::Key& key, SampledQuadCache::Entry* keep) {
  if (keep == nullptr) {
    if (OutsideDrawClip(target, box)) return true;
    DrawSampled(map, texture, target, GyPoint{box.left, box.top}, true, DrawClipOf(target));
    return true;
  }
  keep->sampled = GyBitmap(box.Width(), box.Height());
  DrawSampled(map, texture, keep->sampled, GyPoint{0, 0}, false);
  if (!CompositeKept(keep->sampled, target, box)) return false;
  Keep(*keep, key, box);
  return true;
}

}  // namespace

bool DrawPerspectiveQuad(GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture,
                         const ClipVertex (&quad)[4], const QuadTextureExtras& extras) {
  if (!Drawable(clip, vp, texture, quad)) return false;

  SampledQuadCache* cache = extras.cache;
  SampledQuadCache::Entry* keep = nullptr;
  SampledQuadCache::Key key;
  if (cache != nullptr) {
    key = KeyOf(target, clip, vp, quad, extras.version);
    if (const std::optional<bool> drawn = DrawKept(target, *cache, key, extras.version, keep)) return *drawn;
  }

  // The quad's geometry: kept with the texture when there is a cache.
  SampledQuadCache::Geometry* geometry = nullptr;
  if (cache != nullptr) {
    geometry = KeptGeometry(*cache, key, target, clip, vp, quad);
    if (geometry == nullptr) return false;
  } else {
    static thread_local SampledQuadCache::Geometry scratch;
    if (!MakeGeometry(target, clip, vp, quad, scratch)) return false;
    geometry = &scratch;
  }
  const GyRect box = geometry->box;
  PixmanImage mask(pixman_image_create_bits(PIXMAN_a8, box.Width(), box.Height(),
                                            reinterpret_cast<std::uint32_t*>(geometry->mask.data()),
                                            geometry->maskStride));

  // A kept geometry samples through its map.
  if (cache != nullptr) {
    SamplingMap& map = PreparedMap(*geometry, texture);
    if (map.usable) return DrawThroughMap(target, texture, map, box, key, keep);
  }

  PixmanImage src = Wrap(texture);
  PixmanImage dst = Wrap(target);
  if (!src || !dst || !mask || !pixman_image_set_transform(src.get(), &geometry->transform)) return false;
  pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);

  // Straight onto the target, or (to keep it) into a box of its own first.
  PixmanImage sampled;
  if (keep != nullptr) {
    keep->sampled = GyBitmap(box.Width(), box.Height());
    sampled = Wrap(keep->sampled);
    if (!sampled) return false;
  }
  if (extras.coverage != nullptr) extras.coverage->Ensure(texture);
  pixman_image_t* into = sampled ? sampled.get() : dst.get();
  const pixman_op_t op = sampled ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  const GyPoint at = sampled ? GyPoint{0, 0} : GyPoint{box.left, box.top};
  DrawTiles(op, src.get(), mask.get(), into, at, *geometry, extras.coverage);
  if (keep != nullptr) {
    pixman_image_composite32(PIXMAN_OP_OVER, sampled.get(), nullptr, dst.get(), 0, 0, 0, 0, box.left, box.top,
                             box.Width(), box.Height());
    Keep(*keep, key, box);
  }
  return true;
}

}  // namespace zel::gy
