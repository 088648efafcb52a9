// Plain value types of the graphics engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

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

// One drawing call into a viewport that records instead of drawing: the call,
// everything its pixels depend on, and the rectangle it can change. Two equal
// records draw the same pixels into the same place over the same pixels.
struct ZEL_EXPORT GyDrawRecord {
  enum class Op : std::uint8_t { Sprite, Quad, Text, Fill };
  Op op = Op::Sprite;
  std::uint64_t source = 0;   // serial of what is drawn (sprite, texture)
  std::uint64_t version = 0;  // of its pixels
  std::uint64_t shape = 0;    // serial of a quad's worked-out geometry
  std::array<int, 8> args{};
  std::string text;
  GyRect bounds;
  // A quad whose texture was noted at version `since` before (0: not known):
  // the parts of `bounds` whose pixels read a texel that differs between that
  // version and this one. Pixels outside them come out as they did then.
  std::uint64_t since = 0;
  std::vector<GyRect> parts;
  // The same call on the same pixels; what is known of a change (`since`,
  // `parts`) is not part of what is drawn.
  bool operator==(const GyDrawRecord& o) const {
    return op == o.op && source == o.source && version == o.version && shape == o.shape && args == o.args &&
           text == o.text && bounds == o.bounds;
  }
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
