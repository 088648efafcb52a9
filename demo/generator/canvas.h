// A small drawing kit for the demo's pictures: anti-aliased shapes filled
// with solid colours or gradients, on premultiplied ARGB32 pixels.
#pragma once

#include <pixman.h>

#include "demo/generator/point.h"
#include "platform/gy/gy_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Colour Rgb(std::uint32_t rgb, std::uint8_t alpha = 255);
Colour Mix(Colour a, Colour b, double t);

// What a shape is filled with.
class Paint {
 public:
  static Paint Solid(Colour c);
  static Paint Linear(Pt from, Pt to, const std::vector<std::pair<double, Colour>>& stops);
  static Paint Radial(Pt centre, double radius, const std::vector<std::pair<double, Colour>>& stops);
  Paint(const Paint&);
  Paint& operator=(const Paint&) = delete;
  ~Paint();
  pixman_image_t* Image() const { return image_; }

 private:
  explicit Paint(pixman_image_t* image) : image_(image) {}
  pixman_image_t* image_;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Pixels() { return bitmap_.pixels.data(); }
  const std::uint32_t* Pixels() const { return bitmap_.pixels.data(); }

  void Clear(Colour c);
  void Polygon(const std::vector<Pt>& points, const Paint& paint);
  void Rect(double x, double y, double w, double h, const Paint& paint);
  void RoundRect(double x, double y, double w, double h, double radius, const Paint& paint);
  void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint);
  // An elliptic ring sector from angle a0 to a1 (radians, 0 = right, clockwise on screen).
  void Arc(double cx, double cy, double rx, double ry, double a0, double a1, double thickness, const Paint& paint);
  void Line(Pt a, Pt b, double width, const Paint& paint);
  // Copies `source` at (x, y), blended over.
  void Draw(const Canvas& source, int x, int y);
  // Text through the graphics engine's device context (window colour 0x00BBGGRR).
  void Text(const std::string& text, int x, int y, int tenthsOfPoint, int weight, std::uint32_t colorref,
            int boxWidth = 0, unsigned align = 0);

  // Colour key 0: every fully transparent pixel becomes black, others are
  // written opaque (nudged off pure black so they are not keyed away).
  bool SaveBmp24(const std::string& path) const;
  // The alpha channel as an 8-bit grey picture (white = opaque).
  bool SaveAlphaBmp8(const std::string& path) const;
  // The alpha thresholded: white where visible, black where transparent.
  bool SaveMaskBmp24(const std::string& path) const;

 private:
  void FillMask(pixman_image_t* mask, const Paint& paint);

  int width_, height_;
  zel::GyBitmap bitmap_;
  pixman_image_t* image_;
};

}  // namespace demo
