/*
 * Draws filled shapes and text onto a 32-bit pixel buffer and saves it as BMP files. Shapes become
 * triangles, the triangles are summed into an 8-bit coverage mask, and the mask sets how much of a
 * Paint is blended over the pixels. Text goes through a GyDC on the same buffer, so later calls
 * cover earlier ones. The save functions turn the buffer's alpha into a black colour key, a grey
 * picture or a two-colour mask.
 */
#include "demo/generator/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/gy/gy_dc.h"

using zel::DT_NOCLIP;
using zel::DT_SINGLELINE;
using zel::GyDC;
using zel::GyFont;
using zel::GyRect;
using zel::TRANSPARENT_BK;

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The factor 257 maps 0..255 exactly onto 0..65535: 255 * 257 = 65535.
pixman_color_t ToPixman(Colour c) {
  // pixman colours are 16 bits per channel, not premultiplied.
  return pixman_color_t{static_cast<std::uint16_t>(c.r * 257), static_cast<std::uint16_t>(c.g * 257),
                        static_cast<std::uint16_t>(c.b * 257), static_cast<std::uint16_t>(c.a * 257)};
}

pixman_point_fixed_t Fixed(Pt p) { return {pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; }

std::vector<pixman_gradient_stop_t> Stops(const std::vector<std::pair<double, Colour>>& stops) {
  std::vector<pixman_gradient_stop_t> out;
  out.reserve(stops.size());
  for (const auto& [at, colour] : stops) out.push_back({pixman_double_to_fixed(at), ToPixman(colour)});
  return out;
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool WriteBmp(const std::string& path, int width, int height, int bits, const std::vector<std::uint8_t>& palette,
              const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> out;
  // Pixel data starts after both headers and the palette: byte 54 without a palette, 1078 with 256
  // entries of 4 bytes.
  const std::uint32_t header = 14 + 40 + static_cast<std::uint32_t>(palette.size());
  out.push_back('B');
  out.push_back('M');
  Put32(out, header + static_cast<std::uint32_t>(rows.size()));
  Put32(out, 0);
  Put32(out, header);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  // A positive height means bottom-up rows, so callers pass the bottom row first, each row padded
  // to a multiple of 4 bytes.
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bits));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(rows.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, bits == 8 ? 256 : 0);
  Put32(out, 0);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), rows.begin(), rows.end());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace

Colour Rgb(std::uint32_t rgb, std::uint8_t alpha) {
  return Colour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
}

Colour Mix(Colour a, Colour b, double t) {
  // y - x is an int, so falling channels work: 200 to 100 at t = 0.25 gives 175. With t outside
  // 0..1 the result can leave the byte range.
  auto mix = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return Colour{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Paint Paint::Solid(Colour c) {
  const pixman_color_t colour = ToPixman(c);
  return Paint(pixman_image_create_solid_fill(&colour));
}

Paint Paint::Linear(Pt from, Pt to, const std::vector<std::pair<double, Colour>>& stops) {
  const auto s = Stops(stops);
  const pixman_point_fixed_t p1 = Fixed(from), p2 = Fixed(to);
  return Paint(pixman_image_create_linear_gradient(&p1, &p2, s.data(), static_cast<int>(s.size())));
}

Paint Paint::Radial(Pt centre, double radius, const std::vector<std::pair<double, Colour>>& stops) {
  const auto s = Stops(stops);
  const pixman_point_fixed_t c = Fixed(centre);
  return Paint(pixman_image_create_radial_gradient(&c, &c, 0, pixman_double_to_fixed(radius), s.data(),
                                                   static_cast<int>(s.size())));
}

// Copies share one pixman image by reference count; the last Paint destroyed frees it.
Paint::Paint(const Paint& other) : image_(pixman_image_ref(other.image_)) {}
Paint::~Paint() { pixman_image_unref(image_); }

Canvas::Canvas(int width, int height) : width_(width), height_(height), bitmap_(width, height) {
  // The image is a view of bitmap_'s pixels, not a copy, so those must not be reallocated while
  // image_ exists. The last argument is bytes per row.
  image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, bitmap_.pixels.data(), width * 4);
}

Canvas::~Canvas() { pixman_image_unref(image_); }

void Canvas::Clear(Colour c) {
  const Paint paint = Paint::Solid(c);
  // SRC replaces alpha too, so a transparent colour erases; OVER would leave the old pixels.
  pixman_image_composite32(PIXMAN_OP_SRC, paint.Image(), nullptr, image_, 0, 0, 0, 0, 0, 0, width_, height_);
}

// The paint is sampled from the canvas origin, not the shape's, so gradient points are in canvas
// coordinates. The mask must be canvas-sized.
void Canvas::FillMask(pixman_image_t* mask, const Paint& paint) {
  pixman_image_composite32(PIXMAN_OP_OVER, paint.Image(), mask, image_, 0, 0, 0, 0, 0, 0, width_, height_);
}

void Canvas::Polygon(const std::vector<Pt>& points, const Paint& paint) {
  if (points.size() < 3) return;
  // A fan from the first point covers any star-shaped outline the demo uses.
  std::vector<pixman_triangle_t> triangles;
  // The closing edge is implied: five points give 0-1-2, 0-2-3 and 0-3-4. A caller that puts a
  // middle point first must repeat the first outline point at the end.
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    triangles.push_back({Fixed(points[0]), Fixed(points[i]), Fixed(points[i + 1])});
  // With null bits pixman allocates a zeroed mask. Painting once through the whole mask keeps
  // translucent paint from blending twice where triangles meet.
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, width_, height_, nullptr, 0);
  pixman_add_triangles(mask, 0, 0, static_cast<int>(triangles.size()), triangles.data());
  FillMask(mask, paint);
  pixman_image_unref(mask);
}

void Canvas::Rect(double x, double y, double w, double h, const Paint& paint) {
  Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, paint);
}

void Canvas::RoundRect(double x, double y, double w, double h, double r, const Paint& paint) {
  // Larger radii would make the corners overlap: a 40 x 10 box asked for 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  std::vector<Pt> points;
  const double corners[4][3] = {
      {x + w - r, y + r, -kPi / 2}, {x + w - r, y + h - r, 0}, {x + r, y + h - r, kPi / 2}, {x + r, y + r, kPi}};
  for (const auto& c : corners)
    for (int i = 0; i <= 8; ++i) {
      // Each corner sweeps a quarter turn clockwise in 9 points. The first runs from (x + w - r,
      // y) to (x + w, y + r); joining consecutive corners makes the straight sides.
      const double a = c[2] + (kPi / 2) * i / 8;
      points.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
    }
  Polygon(points, paint);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, const Paint& paint) {
  std::vector<Pt> points;
  // Larger ellipses get more points: radii 30 and 30 give 48, while 5 and 3 give 6, raised to 16.
  const int steps = std::max(16, static_cast<int>((rx + ry) * 0.8));
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * kPi * i / steps;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  Polygon(points, paint);
}

void Canvas::Arc(double cx, double cy, double rx, double ry, double a0, double a1, double thickness,
                 const Paint& paint) {
  // A ring is not star-shaped, so it is built from quads instead of Polygon's fan. Half a turn
  // with radii 36 and 16 takes 49 steps.
  const int steps = std::max(8, static_cast<int>(std::abs(a1 - a0) * (rx + ry) * 0.3));
  std::vector<pixman_triangle_t> triangles;
  auto at = [&](double a, double shrink) {
    return Pt{cx + (rx - shrink) * std::cos(a), cy + (ry - shrink) * std::sin(a)};
  };
  for (int i = 0; i < steps; ++i) {
    // v uses the same formula as the next step's u, so neighbouring quads share exact corners and
    // leave no gap.
    const double u = a0 + (a1 - a0) * i / steps, v = a0 + (a1 - a0) * (i + 1) / steps;
    const Pt o0 = at(u, 0), o1 = at(v, 0), i0 = at(u, thickness), i1 = at(v, thickness);
    triangles.push_back({Fixed(o0), Fixed(o1), Fixed(i1)});
    triangles.push_back({Fixed(o0), Fixed(i1), Fixed(i0)});
  }
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, width_, height_, nullptr, 0);
  pixman_add_triangles(mask, 0, 0, static_cast<int>(triangles.size()), triangles.data());
  FillMask(mask, paint);
  pixman_image_unref(mask);
}

void Canvas::Line(Pt a, Pt b, double width, const Paint& paint) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length <= 0) return;
  // Half the width, at right angles to the line: (0, 0) to (10, 0) with width 2 gives (0, 1), so
  // the strip spans y from -1 to 1.
  const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
  Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, paint);
}

void Canvas::Draw(const Canvas& source, int x, int y) {
  pixman_image_composite32(PIXMAN_OP_OVER, source.image_, nullptr, image_, 0, 0, 0, 0, x, y, source.width_,
                           source.height_);
}

void Canvas::Text(const std::string& text, int x, int y, int tenthsOfPoint, int weight, std::uint32_t colorref,
                  int boxWidth, unsigned align) {
  auto font = GyFont::CreatePointFont(tenthsOfPoint, "Arial", weight);
  GyDC dc(&bitmap_);
  dc.SelectFont(font.get());
  dc.SetBkMode(TRANSPARENT_BK);
  dc.SetTextColor(colorref);
  GyRect box{x, y, boxWidth > 0 ? x + boxWidth : width_, height_};
  dc.DrawText(text, box, align | DT_SINGLELINE | DT_NOCLIP);
  dc.SelectFont(nullptr);
}

bool Canvas::SaveBmp24(const std::string& path) const {
  // Rounds up to a multiple of 4: 150 pixels are 450 bytes, stored as 452.
  const int stride = (width_ * 3 + 3) & ~3;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height_, 0);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride;
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = bitmap_.At(x, y);
      const std::uint32_t a = p >> 24;
      std::uint8_t r = 0, g = 0, b = 0;
      // Alpha 127 and below becomes the black key; from 128 the pixel is written opaque. A stored
      // red of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
      if (a >= 128) {
        // Un-premultiply; keep visible pixels off the colour key.
        r = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((p >> 16) & 0xFF) * 255 / a));
        g = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((p >> 8) & 0xFF) * 255 / a));
        b = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (p & 0xFF) * 255 / a));
        if (r == 0 && g == 0 && b == 0) b = 1;
      }
      row[x * 3 + 0] = b;
      row[x * 3 + 1] = g;
      row[x * 3 + 2] = r;
    }
  }
  return WriteBmp(path, width_, height_, 24, {}, rows);
}

bool Canvas::SaveAlphaBmp8(const std::string& path) const {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) {
    // Entry i is grey i, so the alpha value can be stored directly as the pixel's index.
    palette.insert(palette.end(),
                   {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0});
  }
  const int stride = (width_ + 3) & ~3;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height_, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      rows[static_cast<std::size_t>(height_ - 1 - y) * stride + x] = static_cast<std::uint8_t>(bitmap_.At(x, y) >> 24);
  return WriteBmp(path, width_, height_, 8, palette, rows);
}

bool Canvas::SaveMaskBmp24(const std::string& path) const {
  Canvas mask(width_, height_);
  // The cut at 128 matches SaveBmp24, so white falls exactly where that picture has non-key
  // pixels.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      mask.bitmap_.Row(y)[x] = (bitmap_.At(x, y) >> 24) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
  // Written directly: black must stay black here.
  const int stride = (width_ * 3 + 3) & ~3;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height_, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Mask pixels are only white or black, so the low byte alone decides.
      const std::uint8_t v = (mask.bitmap_.At(x, y) & 0xFF) ? 255 : 0;
      std::uint8_t* px = rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride + x * 3;
      px[0] = px[1] = px[2] = v;
    }
  return WriteBmp(path, width_, height_, 24, {}, rows);
}

}  // namespace demo
