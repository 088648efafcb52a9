// Textures and the perspective quad of DrawPrimitive: where the quad lands,
// perspective-correct mapping, clipping behind the camera, blending by the
// texture's alpha, and texture copies that keep colour and alpha apart.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "platform/gy/gy.h"
#include "tests/gy/gy_test_util.h"

using zel::_D3DVERTEX;
using zel::CDib;
using zel::CGyCard;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::CMatrix;
using zel::D3DPT_TRIANGLEFAN;
using zel::GyPoint;
using zel::GyRect;

namespace {

using gytest::Rgb;
using gytest::TempDir;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr std::uint32_t kGrey = 0x404040;

_D3DVERTEX V(float x, float y, float z, float tu, float tv) { return _D3DVERTEX{x, y, z, 0, 0, -1, tu, tv}; }

class QuadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(viewport.Create(200, 100, 0));
    viewport.FillRectangle(kGrey);
    // 90 degrees across, the vertical angle for a 2:1 picture: x' = x / z,
    // y' = 2 y / z.
    CMatrix projection;
    projection.Perspective(static_cast<float>(2 * std::atan(1.0)), static_cast<float>(2 * std::atan(0.5)), 0.0f,
                           10000.0f);
    viewport.SetView(CMatrix::Identity());
    viewport.SetProjection(projection);
    viewport.Set3dViewport(nullptr, 0.0f, 1.0f);
  }
  std::unique_ptr<CGyTexture> Texture(int w, int h, const std::function<std::uint32_t(int, int)>& rgb,
                                      const CDib* alpha = nullptr) {
    auto dib = gytest::Picture(dir, "tex.bmp", w, h, rgb);
    auto texture = std::make_unique<CGyTexture>(&viewport);
    EXPECT_TRUE(texture->Create(dib.get(), alpha, 0, 1, 5, 3));
    return texture;
  }
  void Draw(CGyTexture* texture, const std::array<_D3DVERTEX, 4>& quad) {
    viewport.SetTexture(texture, 0);
    viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, quad.data(), 4);
  }
  std::uint32_t At(int x, int y) const { return Rgb(viewport.Bitmap()->At(x, y)); }
  TempDir dir;
  CGyCard card;
  CGyViewport viewport{&card};
};

std::uint32_t Quadrants(int x, int y) {
  const std::uint32_t q[2][2] = {{kRed, kGreen}, {kBlue, kYellow}};
  return q[y / 8][x / 8];
}

TEST_F(QuadTest, QuadLandsOnTheProjectedCorners) {
  auto texture = Texture(16, 16, Quadrants);
  // At z = 10 the corners project to (50, 25), (150, 25), (150, 75), (50, 75).
  Draw(texture.get(), {V(-5, 2.5f, 10, 0, 0), V(5, 2.5f, 10, 1, 0), V(5, -2.5f, 10, 1, 1), V(-5, -2.5f, 10, 0, 1)});
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  };
  for (const Probe p : {Probe{51, 26, kRed}, Probe{148, 26, kGreen}, Probe{51, 73, kBlue}, Probe{148, 73, kYellow},
                        Probe{75, 40, kRed}, Probe{125, 60, kYellow},
                        // outside: one pixel beyond each edge, and far away
                        Probe{49, 50, kGrey}, Probe{150, 50, kGrey}, Probe{100, 24, kGrey}, Probe{100, 75, kGrey},
                        Probe{10, 10, kGrey}, Probe{190, 90, kGrey}}) {
    EXPECT_EQ(At(p.x, p.y), p.rgb) << p.x << "," << p.y;
  }
}

TEST_F(QuadTest, MappingIsPerspectiveCorrect) {
  // Left half red, right half green, on a panel receding to the right: the
  // texture's middle is the panel's middle in space, (1, 0, 4), which lands
  // at x = 125, not at the screen midpoint 100 of the edges.
  auto texture = Texture(16, 4, [](int x, int) { return x < 8 ? kRed : kGreen; });
  Draw(texture.get(), {V(-1, 1, 2, 0, 0), V(3, 1, 6, 1, 0), V(3, -1, 6, 1, 1), V(-1, -1, 2, 0, 1)});
  EXPECT_EQ(At(55, 50), kRed);
  EXPECT_EQ(At(110, 50), kRed);
  EXPECT_EQ(At(122, 50), kRed);
  EXPECT_EQ(At(128, 50), kGreen);
  EXPECT_EQ(At(145, 50), kGreen);
  // The far edge is shorter: at x = 145 the panel spans rows 35..65 only.
  EXPECT_EQ(At(145, 30), kGrey);
  EXPECT_EQ(At(145, 70), kGrey);
  EXPECT_EQ(At(55, 10), kRed);
  EXPECT_EQ(At(49, 50), kGrey);
  EXPECT_EQ(At(151, 50), kGrey);
}

TEST_F(QuadTest, VerticesBehindTheCameraAreClipped) {
  // A floor running from z = 4 to behind the camera; only z > 0 is drawn,
  // from row 75 down to the bottom edge, widening towards the viewer.
  auto texture = Texture(8, 8, [](int, int y) { return y < 4 ? kRed : kGreen; });
  Draw(texture.get(), {V(-1, -1, 4, 0, 0), V(1, -1, 4, 1, 0), V(1, -1, -4, 1, 1), V(-1, -1, -4, 0, 1)});
  EXPECT_EQ(At(100, 77), kRed);
  EXPECT_EQ(At(100, 99), kRed);  // nearest visible row: still v < 0.5
  EXPECT_EQ(At(100, 73), kGrey);
  EXPECT_EQ(At(70, 77), kGrey);  // outside the trapezoid
  EXPECT_EQ(At(60, 99), kRed);   // 100 / z wide at the bottom
  // Entirely behind the camera: nothing.
  viewport.FillRectangle(kGrey);
  Draw(texture.get(), {V(-1, 1, -4, 0, 0), V(1, 1, -4, 1, 0), V(1, -1, -4, 1, 1), V(-1, -1, -4, 0, 1)});
  // Degenerate: all corners on one point, or on one line.
  Draw(texture.get(), {V(0, 0, 5, 0, 0), V(0, 0, 5, 1, 0), V(0, 0, 5, 1, 1), V(0, 0, 5, 0, 1)});
  Draw(texture.get(), {V(-1, 0, 5, 0, 0), V(0, 0, 5, 1, 0), V(1, 0, 5, 1, 1), V(2, 0, 5, 0, 1)});
  const float nan = std::nanf("");
  Draw(texture.get(), {V(nan, 0, 5, 0, 0), V(1, 0, 5, 1, 0), V(1, 1, 5, 1, 1), V(0, 1, 5, 0, 1)});
  const float huge = 3e38f;  // overflows to infinity in the products
  Draw(texture.get(),
       {V(-huge, huge, 5, 0, 0), V(huge, huge, 5, 1, 0), V(huge, -huge, 5, 1, 1), V(-huge, -huge, 5, 0, 1)});
  for (int y = 0; y < 100; y += 7) {
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(At(x, y), kGrey) << x << "," << y;
  }
}

TEST_F(QuadTest, BlendedByTheTexturesAlphaInsideTheScreenRectangle) {
  auto alpha = gytest::Picture(dir, "alpha.bmp", 4, 4, [](int x, int) { return x < 2 ? 0x808080u : 0u; });
  auto texture = Texture(
      4, 4, [](int, int) { return 0xFFFFFFu; }, alpha.get());
  // The whole clip volume onto the screen rectangle (100, 0) - (200, 100).
  const GyRect screen{100, 0, 200, 100};
  viewport.Set3dViewport(&screen, 0.0f, 1.0f);
  viewport.SetProjection(CMatrix::Identity());
  Draw(texture.get(), {V(-1, 1, 0.5f, 0, 0), V(1, 1, 0.5f, 1, 0), V(1, -1, 0.5f, 1, 1), V(-1, -1, 0.5f, 0, 1)});
  const std::uint32_t half = 0x40 + (0xFF - 0x40) * 0x80 / 0xFF;  // white at alpha 128 over grey
  EXPECT_NEAR(static_cast<int>(At(110, 50) & 0xFF), static_cast<int>(half), 2);
  EXPECT_EQ(At(190, 50), kGrey);  // alpha 0
  EXPECT_EQ(At(99, 50), kGrey);   // left of the screen rectangle
  EXPECT_EQ(At(50, 50), kGrey);
}

TEST_F(QuadTest, TextureLoadAndAlphaKeepColourAndPremultiplication) {
  auto source = Texture(
      8, 4, [](int x, int y) { return 0x100000u * static_cast<std::uint32_t>(x + 1) + static_cast<std::uint32_t>(y); });
  CGyTexture work(&viewport);
  ASSERT_TRUE(work.Create(6, 4, 0, 1, 5, 3));
  EXPECT_EQ(work.Bitmap()->At(0, 0), 0u);  // transparent black when made by size
  // A source rectangle hanging over the source's right edge is cut there.
  work.Load(source.get(), GyRect{5, 0, 10, 4}, GyPoint{1, 0});
  EXPECT_EQ(work.Bitmap()->At(1, 2), 0xFF600002u);
  EXPECT_EQ(work.Bitmap()->At(3, 0), 0xFF800000u);
  EXPECT_EQ(work.Bitmap()->At(4, 0), 0u);
  EXPECT_EQ(work.Bitmap()->At(0, 0), 0u);

  work.SetAlpha(nullptr, GyPoint{}, GyRect{0, 0, 6, 4});
  for (std::uint32_t p : work.Bitmap()->pixels) ASSERT_EQ(p >> 24, 0u);
  // The alpha comes back from a picture's grey level; the colour was kept.
  auto glyph = gytest::Picture(dir, "glyph.bmp", 3, 8, [](int, int y) { return y < 4 ? 0u : 0x808080u; });
  work.SetAlpha(glyph.get(), GyPoint{1, 1}, GyRect{0, 4, 3, 8});
  EXPECT_EQ(work.Bitmap()->At(1, 0) >> 24, 0u);
  EXPECT_EQ(work.Bitmap()->At(1, 1), 0x80300001u);  // 0x60 at alpha 0x80, premultiplied
  EXPECT_EQ(work.Bitmap()->At(3, 3), 0x80400002u);  // 3 x 128 / 255 = 1.5 rounds up
  EXPECT_EQ(work.Bitmap()->At(4, 3) >> 24, 0u);     // beyond the copied width

  // Textures that were never created do nothing, and a deleted texture
  // leaves the viewport nothing dangling.
  CGyTexture never(&viewport);
  EXPECT_FALSE(never.Create(nullptr, nullptr, 0, 1, 5, 3));
  EXPECT_FALSE(never.Create(0, 4, 0, 1, 5, 3));
  never.Load(source.get(), GyRect{0, 0, 4, 4}, GyPoint{});
  never.SetAlpha(nullptr, GyPoint{}, GyRect{0, 0, 4, 4});
  never.SetAlpha(glyph.get(), GyPoint{}, GyRect{0, 0, 4, 4});
  work.Load(&never, GyRect{0, 0, 4, 4}, GyPoint{});
  EXPECT_EQ(never.GetWidth(), 0);
  EXPECT_EQ(never.Bitmap(), nullptr);
  viewport.SetTexture(&never, 0);
  const std::array<_D3DVERTEX, 4> quad{V(-5, 2.5f, 10, 0, 0), V(5, 2.5f, 10, 1, 0), V(5, -2.5f, 10, 1, 1),
                                       V(-5, -2.5f, 10, 0, 1)};
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, quad.data(), 4);
  EXPECT_EQ(At(100, 50), kGrey);
  auto doomed = Texture(4, 4, [](int, int) { return kBlue; });
  viewport.SetTexture(doomed.get(), 0);
  doomed.reset();
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, quad.data(), 4);
  EXPECT_EQ(At(100, 50), kBlue);
  // Other primitive types and counts are not drawn.
  viewport.FillRectangle(kGrey);
  viewport.DrawPrimitive(4, quad.data(), 4);
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, quad.data(), 3);
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, nullptr, 4);
  EXPECT_EQ(At(100, 50), kGrey);
}

TEST(Matrix, PerspectiveMatchesTheDirect3DForm) {
  CMatrix p;
  p.Perspective(static_cast<float>(2 * std::atan(2.0)), static_cast<float>(2 * std::atan(0.5)), 1.0f, 11.0f);
  EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6);
  EXPECT_NEAR(p.m[1][1], 2.0f, 1e-6);
  EXPECT_NEAR(p.m[2][2], 1.1f, 1e-6);
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_NEAR(p.m[3][2], -1.1f, 1e-6);
  EXPECT_EQ(p.m[3][3], 0.0f);
  CMatrix t;  // translation by (1, 2, 3), row vectors
  t.m[3][0] = 1;
  t.m[3][1] = 2;
  t.m[3][2] = 3;
  const CMatrix tp = t * p;
  EXPECT_NEAR(tp.m[3][0], 0.5f, 1e-6);  // x 1 scaled by 0.5
  EXPECT_NEAR(tp.m[3][1], 4.0f, 1e-6);
  EXPECT_NEAR(tp.m[3][3], 3.0f, 1e-6);  // w = z
}

}  // namespace
