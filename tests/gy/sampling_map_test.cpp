// The kept sampling map of a quad against pixman's projective bilinear
// composite of the same quad: the same pixels, bit for bit, over panels seen
// from many angles, textures with soft and hard alpha, edges beyond the
// texture, clipping, and a texture drawn again unchanged (the kept box).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gy/gy_internal.h"

using zel::GyBitmap;
using zel::GyRect;

namespace {

using zel::gy::ClipVertex;
using zel::gy::QuadTextureExtras;
using zel::gy::SampledQuadCache;
using zel::gy::ScreenViewport;

GyBitmap Noise(int w, int h, std::mt19937& rng, bool soft) {
  GyBitmap b(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& p : b.pixels) {
    int a = byte(rng);
    if (!soft) a = a < 96 ? 0 : (a < 160 ? 255 : a);  // mostly clear or opaque, some in between
    const auto premul = [&](int c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    p = static_cast<std::uint32_t>(a) << 24 | premul(byte(rng)) << 16 | premul(byte(rng)) << 8 | premul(byte(rng));
  }
  return b;
}

// A panel of `tw` x `th` texels placed in clip space: turned by `yaw` about
// the vertical axis and `pitch` about the horizontal one, at depth `z`.
void Panel(double yaw, double pitch, double z, double dx, int tw, int th, ClipVertex (&quad)[4]) {
  const double hw = 2.0, hh = 0.5;
  const double corners[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    double x = corners[i][0], y = corners[i][1], zz = 0;
    const double x1 = x * std::cos(yaw) + zz * std::sin(yaw);
    const double z1 = -x * std::sin(yaw) + zz * std::cos(yaw);
    const double y2 = y * std::cos(pitch) - z1 * std::sin(pitch);
    const double z2 = y * std::sin(pitch) + z1 * std::cos(pitch);
    const double depth = z + z2;
    quad[i] = {x1 + dx, y2 * 2, depth * 0.999, depth, uv[i][0] * tw, uv[i][1] * th};
  }
}

int Differing(const GyBitmap& a, const GyBitmap& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

TEST(SamplingMap, SamePixelsAsPixmansProjectiveComposite) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> angle(-1.2, 1.2), tilt(-0.5, 0.5), depth(3.0, 9.0), shift(-1.5, 1.5);
  const ScreenViewport screen{0, 0, 320, 200};
  int drawn = 0;
  for (int round = 0; round < 40; ++round) {
    const int tw = 16 + round * 7 % 300, th = 8 + round * 5 % 60;
    GyBitmap texture = Noise(tw, th, rng, round % 2 == 0);
    GyBitmap background = Noise(320, 200, rng, true);
    ClipVertex quad[4];
    Panel(angle(rng), tilt(rng), depth(rng), shift(rng), tw, th, quad);
    // Every other round a drawing area smaller than the target.
    const GyRect clip = round % 3 == 0 ? GyRect{13, 7, 290, 181} : GyRect{0, 0, 320, 200};

    GyBitmap expected = background;
    const bool shown = zel::gy::DrawPerspectiveQuad(expected, clip, screen, texture, quad);  // pixman's path
    SampledQuadCache cache;
    GyBitmap actual = background;
    // The first draw with a cache works the map out; the version changes as a
    // meter's work texture does.
    EXPECT_EQ(zel::gy::DrawPerspectiveQuad(actual, clip, screen, texture, quad, QuadTextureExtras{nullptr, &cache, 1}),
              shown);
    EXPECT_EQ(Differing(expected, actual), 0) << "round " << round;
    actual = background;
    zel::gy::DrawPerspectiveQuad(actual, clip, screen, texture, quad, QuadTextureExtras{nullptr, &cache, 2});
    EXPECT_EQ(Differing(expected, actual), 0) << "round " << round << ", drawn again";
    // Unchanged: drawn into a kept box first, then that box, twice.
    for (int again = 0; again < 2; ++again) {
      actual = background;
      zel::gy::DrawPerspectiveQuad(actual, clip, screen, texture, quad, QuadTextureExtras{nullptr, &cache, 2});
      EXPECT_EQ(Differing(expected, actual), 0) << "round " << round << ", kept box " << again;
    }
    drawn += shown && Differing(expected, background) > 0 ? 1 : 0;
  }
  EXPECT_GT(drawn, 30);  // the panels really show
}

TEST(SamplingMap, FollowsTheTextureItIsDrawnWith) {
  // The same geometry with a texture of another size works its map out again.
  std::mt19937 rng(7);
  const ScreenViewport screen{0, 0, 200, 100};
  SampledQuadCache cache;
  for (const auto& size : {std::pair{64, 16}, std::pair{100, 30}, std::pair{64, 16}}) {
    GyBitmap texture = Noise(size.first, size.second, rng, true);
    ClipVertex quad[4];
    Panel(0.6, 0.2, 5.0, 0.0, 1, 1, quad);
    for (ClipVertex& v : quad) {
      v.u *= size.first;
      v.v *= size.second;
    }
    GyBitmap expected(200, 100), actual(200, 100);
    zel::gy::DrawPerspectiveQuad(expected, GyRect{0, 0, 200, 100}, screen, texture, quad);
    zel::gy::DrawPerspectiveQuad(actual, GyRect{0, 0, 200, 100}, screen, texture, quad,
                                 QuadTextureExtras{nullptr, &cache, static_cast<std::uint64_t>(size.first)});
    EXPECT_EQ(Differing(expected, actual), 0) << size.first;
  }
}

TEST(SamplingMap, NarrowTexturesAndDrawsCutToRectangles) {
  std::mt19937 rng(11);
  const ScreenViewport screen{0, 0, 240, 120};
  const std::vector<GyRect> cut = {{0, 0, 240, 9}, {30, 20, 95, 61}, {100, 40, 101, 90}, {150, 15, 239, 119}};
  const struct {
    int width, height;
    bool cutToRects;
  } cases[] = {{1, 1, false}, {1, 9, false}, {13, 1, false}, {2, 2, false},
               {2, 11, true}, {17, 2, true}, {64, 16, true}, {301, 40, true}};
  for (const auto& c : cases) {
    for (bool soft : {true, false}) {
      GyBitmap texture = Noise(c.width, c.height, rng, soft);
      const GyBitmap background = Noise(240, 120, rng, true);
      ClipVertex quad[4];
      Panel(0.7, -0.3, 4.0, 0.1, c.width, c.height, quad);
      GyBitmap expected = background, actual = background;
      if (c.cutToRects) {
        zel::gy::SetDrawClip(expected, cut);
        zel::gy::SetDrawClip(actual, cut);
      }
      zel::gy::DrawPerspectiveQuad(expected, GyRect{0, 0, 240, 120}, screen, texture, quad);
      SampledQuadCache cache;
      zel::gy::DrawPerspectiveQuad(actual, GyRect{0, 0, 240, 120}, screen, texture, quad,
                                   QuadTextureExtras{nullptr, &cache, 1});
      zel::gy::ClearDrawClip(expected);
      zel::gy::ClearDrawClip(actual);
      EXPECT_GT(Differing(expected, background), 0) << c.width << " x " << c.height;
      EXPECT_EQ(Differing(expected, actual), 0) << c.width << " x " << c.height << (soft ? " soft" : " hard");
    }
  }
}

}  // namespace
