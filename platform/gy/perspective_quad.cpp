// The textured quad of DrawPrimitive: the four vertices' projective map from
// texels to the screen is built in double precision, the visible part of the
// quad (clipped against the camera planes and the drawing area) becomes an
// anti-aliased coverage mask over its bounding box, and pixman composites the
// texture through the inverse map, bilinear, inside that mask only.
#include <algorithm>
#include <array>
#include <cmath>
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

}  // namespace

bool DrawPerspectiveQuad(GyBitmap& target, const GyRect& clip, const ScreenViewport& vp, const GyBitmap& texture,
                         const ClipVertex (&quad)[4]) {
  if (texture.width <= 0 || texture.height <= 0 || IsEmpty(clip) || vp.width <= 0 || vp.height <= 0) return false;
  for (const ClipVertex& v : quad) {
    for (double c : {v.x, v.y, v.z, v.w, v.u, v.v}) {
      if (!std::isfinite(c)) return false;
    }
  }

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
  polygon = ClipPolygon(polygon, [wMin](const Vertex4& v) { return v.w - wMin; }, lerp4);
  polygon = ClipPolygon(polygon, [](const Vertex4& v) { return v.z; }, lerp4);
  polygon = ClipPolygon(polygon, [](const Vertex4& v) { return v.w - v.z; }, lerp4);
  if (polygon.size() < 3) return false;
  std::vector<Point> shape;
  for (const Vertex4& v : polygon) {
    const double w = std::max(v.w, wMin);
    shape.push_back({vp.x + (v.x / w + 1) * vp.width / 2, vp.y + (1 - v.y / w) * vp.height / 2});
  }
  auto lerp2 = [](const Point& a, const Point& b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
  shape = ClipPolygon(shape, [&](const Point& p) { return p.x - clip.left; }, lerp2);
  shape = ClipPolygon(shape, [&](const Point& p) { return clip.right - p.x; }, lerp2);
  shape = ClipPolygon(shape, [&](const Point& p) { return p.y - clip.top; }, lerp2);
  shape = ClipPolygon(shape, [&](const Point& p) { return clip.bottom - p.y; }, lerp2);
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

  // Coverage of the quad over its bounding box.
  const int maskStride = (box.Width() + 3) & ~3;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(maskStride) * box.Height(), 0);
  PixmanImage mask(pixman_image_create_bits(PIXMAN_a8, box.Width(), box.Height(),
                                            reinterpret_cast<std::uint32_t*>(coverage.data()), maskStride));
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
  Mat3 t = Multiply(screenToTexel, Mat3{{{1, 0, static_cast<double>(box.left)},
                                         {0, 1, static_cast<double>(box.top)},
                                         {0, 0, 1}}});
  double largest = 0;
  for (double cx : {0.0, static_cast<double>(box.Width())}) {
    for (double cy : {0.0, static_cast<double>(box.Height())}) {
      const Vec3 r = Apply(t, {cx, cy, 1.0});
      for (double c : r) largest = std::max(largest, std::fabs(c));
    }
  }
  if (largest == 0 || !std::isfinite(largest)) return false;
  const double normalise = 8192.0 / largest;
  pixman_transform_t transform;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) transform.matrix[r][c] = pixman_double_to_fixed(t[r][c] * normalise);
  }

  PixmanImage src = Wrap(texture);
  PixmanImage dst = Wrap(target);
  if (!src || !dst || !pixman_image_set_transform(src.get(), &transform)) return false;
  pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, box.left, box.top,
                           box.Width(), box.Height());
  return true;
}

}  // namespace zel::gy
