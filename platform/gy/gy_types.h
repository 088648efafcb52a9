// Plain value types of the graphics engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

namespace zel {

struct ZEL_EXPORT GyPoint {
  int x = 0;
  int y = 0;
};

struct ZEL_EXPORT GySize {
  int cx = 0;
  int cy = 0;
};

// left/top included, right/bottom excluded, as window rectangles are.
struct ZEL_EXPORT GyRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const GyRect&) const = default;
};

// Premultiplied ARGB32 pixels, row-major, stride = width.
struct ZEL_EXPORT GyBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  GyBitmap() = default;
  GyBitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

// 4 x 4 matrix, row vectors (v' = v * M), as Direct3D uses them.
struct ZEL_EXPORT CMatrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static CMatrix Identity() { return CMatrix{}; }
  // Perspective projection from a horizontal and a vertical field of view
  // (radians) and the near and far planes.
  void Perspective(float fovHorizontal, float fovVertical, float nearZ, float farZ);
  CMatrix operator*(const CMatrix& other) const;
};

// The Direct3D vertex: position, normal, texture coordinates.
struct ZEL_EXPORT _D3DVERTEX {
  float x, y, z;
  float nx, ny, nz;
  float tu, tv;
};

constexpr int D3DPT_TRIANGLEFAN = 6;

}  // namespace zel
