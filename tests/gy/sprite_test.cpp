// Sprites: colour key, alpha masks, opacity, stretching, frame selection,
// refused grids and the harmlessness of sprites that were never created.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/gy/draw_recording.h"
#include "platform/gy/gy.h"
#include "tests/gy/gy_test_util.h"

using zel::CGyCard;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyViewport;
using zel::GyDrawRecord;
using zel::GyPoint;
using zel::GyRect;

namespace {

using gytest::Alpha;
using gytest::Rgb;
using gytest::TempDir;

// A gtest fixture that hands each test its own temporary directory, card and 64 x 48 viewport. The
// tests mostly write a small picture into the directory, cut it into a sprite's frames, fill the
// viewport with a known colour, render, and read single pixels back through At. Refilling before a
// draw matters, because the viewport keeps its pixels between renders within one test.
class SpriteTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so At never reads a viewport that was not
  // created.
  void SetUp() override { ASSERT_TRUE(viewport.Create(64, 48, 0)); }
  std::uint32_t At(int x, int y) const { return viewport.Bitmap()->At(x, y); }
  TempDir dir;
  CGyCard card;
  // Must stay declared after card: members are built in declaration order and destroyed in
  // reverse, so the card outlives the viewport that was given its address.
  CGyViewport viewport{&card};
};

// Compares the four 8-bit channels one by one, since a difference of whole values misleads: 0x0100
// and 0x00FF are 1 apart as numbers, yet differ by 1 in one channel and by 255 in the next.
void ExpectNear(std::uint32_t got, std::uint32_t want, int tolerance, const std::string& where) {
  for (int shift : {0, 8, 16, 24}) {
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), tolerance)
        << where << ": got " << std::hex << got << " want " << want;
  }
}

TEST_F(SpriteTest, ColourKeyMakesKeyedPixelsTransparent) {
  struct Case {
    std::uint32_t key;
    bool keyBeforeCreate;
  };
  // Setting the key before or after creation must give the same pixels, so both orders run for
  // black and for a non-black key.
  for (const Case c : {Case{0, false}, Case{0, true}, Case{0x123456, false}, Case{0x123456, true}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << (c.keyBeforeCreate ? " before" : " after"));
    // Column 0 black, column 1 the key colour, column 2 near black, column 3 red.
    auto dib = gytest::Picture(dir, "k.bmp", 4, 2, [](int x, int) {
      // 0x010000 is a single step of red away from black, so it would vanish too if key 0 matched
      // loosely.
      const std::uint32_t colours[4] = {0x000000, 0x123456, 0x010000, 0xFF0000};
      return colours[x];
    });
    CGyMultiSprite sprite(&card);
    if (c.keyBeforeCreate) sprite.SetColorKey(c.key);
    ASSERT_TRUE(sprite.CreateFromDib(*dib, 1, 1, 1, 2));
    if (!c.keyBeforeCreate) sprite.SetColorKey(c.key);
    // Green occurs nowhere in the picture, so a green pixel after rendering can only be the
    // viewport showing through.
    viewport.FillRectangle(0x00FF00);
    sprite.Render(&viewport, 10, 20);
    EXPECT_EQ(Rgb(At(10, 20)), c.key == 0 ? 0x00FF00u : 0x000000u);
    EXPECT_EQ(Rgb(At(11, 21)), c.key == 0x123456 ? 0x00FF00u : 0x123456u);
    EXPECT_EQ(Rgb(At(12, 20)), 0x010000u);
    EXPECT_EQ(Rgb(At(13, 21)), 0xFF0000u);
    EXPECT_EQ(Rgb(At(14, 20)), 0x00FF00u);  // just right of the sprite
    // This pixel is keyed out when the key is 0; the viewport must stay opaque there as well.
    EXPECT_EQ(Alpha(At(10, 20)), 255u);
  }
}

TEST_F(SpriteTest, AlphaMaskGreyLevelBlendsOverTheViewport) {
  // Grey levels 0, 64, 128, 255 in a 2 x 1 grid of 2-pixel frames.
  auto dib = gytest::Picture(dir, "a.bmp", 4, 1, [](int, int) { return 0xC86432u; });
  auto mask = gytest::Picture(dir, "a.ms8", 4, 1, [](int x, int) {
    const std::uint32_t grey[4] = {0, 64, 128, 255};
    // The multiplication copies the grey level into red, green and blue: 64 (0x40) becomes
    // 0x404040.
    return grey[x] * 0x010101u;
  });
  CGyMultiSprite sprite(&card);
  ASSERT_TRUE(sprite.CreateFromDib(*dib, 2, 1, 2, 2));
  ASSERT_TRUE(sprite.SetAlpha(*mask, 2, 1, 2));
  // The picture has no black pixel, so this key matches nothing and the mask alone decides the
  // result.
  sprite.SetColorKey(0);
  for (int frame = 0; frame < 2; ++frame) {
    viewport.FillRectangle(0xFFFFFF);
    sprite.SetState(frame);
    sprite.Render(&viewport, 0, 0);
    for (int x = 0; x < 2; ++x) {
      const int grey[4] = {0, 64, 128, 255};
      // Frame 0 covers mask columns 0 and 1, frame 1 columns 2 and 3, so frame 1 at x 0 uses grey
      // 128.
      const int a = grey[frame * 2 + x];
      // Blends over white, with 127 added to round to nearest. For red 200 at grey 64: 200 * 64 +
      // 255 * 191 + 127 = 61632, and 61632 / 255 gives 241.
      auto blend = [a](int c) { return static_cast<std::uint32_t>((c * a + 255 * (255 - a) + 127) / 255); };
      ExpectNear(At(x, 0), 0xFF000000u | blend(0xC8) << 16 | blend(0x64) << 8 | blend(0x32), 1,
                 "frame " + std::to_string(frame) + " x " + std::to_string(x));
    }
  }
  // A mask grid of 0 columns is refused.
  EXPECT_FALSE(sprite.SetAlpha(*mask, 0, 1, 2));
}

TEST_F(SpriteTest, OpacityBlendsOverBlack) {
  auto dib = gytest::Picture(dir, "o.bmp", 2, 2, [](int, int) { return 0xC89632u; });
  for (int opacity : {0, 1, 64, 128, 200, 255, 256, 1000, 65535}) {
    SCOPED_TRACE(opacity);
    CGySprite sprite(&card);
    ASSERT_TRUE(sprite.CreateFromDib(*dib, 3));
    sprite.SetAlpha(static_cast<std::uint16_t>(opacity));
    viewport.FillRectangle(0x000000);
    sprite.Render(&viewport, 5, 5);
    // Opacities above 255 count as fully opaque, so 256, 1000 and 65535 must look the same as 255.
    const int a = std::min(opacity, 255);
    auto scaled = [a](int c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    ExpectNear(At(5, 5), 0xFF000000u | scaled(0xC8) << 16 | scaled(0x96) << 8 | scaled(0x32), 1, "inside");
    EXPECT_EQ(At(7, 5), 0xFF000000u);
  }
}

TEST_F(SpriteTest, PositionsFarOutsideDrawNothing) {
  // Positions come from room scripts, so any int can arrive; the frame's far
  // edge must not overflow past the largest coordinate.
  auto dib = gytest::Picture(dir, "f.bmp", 4, 4, [](int, int) { return 0xC89632u; });
  CGySprite sprite(&card);
  ASSERT_TRUE(sprite.CreateFromDib(*dib, 3));
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  // With a 4-pixel frame, a start of big - 2 puts the far edge 2 past the largest int. The
  // positions using small end far left of the viewport.
  const std::pair<int, int> places[] = {{big, 0}, {0, big}, {big - 2, big - 2}, {small, small}, {small, 0}};
  for (bool recording : {false, true}) {
    // Filled before recording begins, so the white pixels are already in place whether or not the
    // renders are recorded.
    viewport.FillRectangle(0xFFFFFF);
    std::vector<GyDrawRecord> records;
    if (recording) zel::gy::BeginRecording(viewport, records);
    for (const auto& [x, y] : places) sprite.Render(&viewport, x, y);
    if (recording) zel::gy::EndRecording(viewport);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) ASSERT_EQ(At(x, y), 0xFFFFFFFFu) << x << "," << y << (recording ? " recording" : "");
    }
  }
}

TEST_F(SpriteTest, RenderIntoRectangleStretchesTheFrame) {
  // Two frames side by side; frame 1 has four quadrant colours.
  auto dib = gytest::Picture(dir, "s.bmp", 4, 2, [](int x, int y) {
    if (x < 2) return 0xFFFFFFu;
    const std::uint32_t q[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
    return q[y][x - 2];
  });
  CGyMultiSprite sprite(&card);
  ASSERT_TRUE(sprite.CreateFromDib(*dib, 2, 1, 2, 2));
  sprite.SetState(1);
  viewport.FillRectangle(0x000000);
  // Each source pixel grows to about 10 x 10. Right and bottom are exclusive, so 29 is the last
  // column and row drawn and 30 must stay black.
  sprite.Render(&viewport, GyRect{10, 10, 30, 30});
  EXPECT_EQ(Rgb(At(10, 10)), 0xFF0000u);  // corners keep their quadrant's colour
  EXPECT_EQ(Rgb(At(29, 10)), 0x00FF00u);  // no bleeding from the white frame beside it
  EXPECT_EQ(Rgb(At(10, 29)), 0x0000FFu);
  EXPECT_EQ(Rgb(At(29, 29)), 0xFFFF00u);
  EXPECT_EQ(Rgb(At(14, 14)), 0xFF0000u);
  EXPECT_EQ(At(9, 9), 0xFF000000u);  // outside the rectangle nothing changes
  EXPECT_EQ(At(30, 30), 0xFF000000u);
  EXPECT_EQ(At(30, 10), 0xFF000000u);
  // Shrinking into a rectangle of the frame's own size is a plain copy.
  sprite.Render(&viewport, GyRect{40, 40, 42, 42});
  EXPECT_EQ(Rgb(At(41, 41)), 0xFFFF00u);
  // Empty or inverted rectangles draw nothing.
  viewport.FillRectangle(0x000000);
  sprite.Render(&viewport, GyRect{20, 20, 20, 30});
  sprite.Render(&viewport, GyRect{30, 30, 20, 20});
  // Both points lie inside the area the inverted rectangle would cover if its edges were swapped,
  // so such a swap would show up here.
  EXPECT_EQ(At(20, 20), 0xFF000000u);
  EXPECT_EQ(At(25, 25), 0xFF000000u);
}

TEST_F(SpriteTest, SetStateSelectsTheFrameOfTheGrid) {
  // A 3 x 2 grid of 4 x 3 cells with 5 frames, each cell its own colour.
  const std::uint32_t colours[6] = {0x100000, 0x200000, 0x300000, 0x400000, 0x500000, 0x600000};
  // Row times 3 plus column gives the cell: pixel (5, 4) falls in row 1, column 1, hence cell 4.
  auto dib = gytest::Picture(dir, "g.bmp", 12, 6, [&](int x, int y) { return colours[(y / 3) * 3 + x / 4]; });
  CGyMultiSprite sprite(&card);
  ASSERT_TRUE(sprite.CreateFromDib(*dib, 3, 2, 5, 2));
  EXPECT_EQ(sprite.GetWidth(), 4);
  EXPECT_EQ(sprite.GetHeight(), 3);
  EXPECT_EQ(sprite.GetFrameCount(), 5);
  for (int frame = 0; frame < 5; ++frame) {
    viewport.FillRectangle(0x000000);
    sprite.SetState(frame);
    EXPECT_EQ(sprite.GetState(), frame);
    sprite.Render(&viewport, 1, 1);
    EXPECT_EQ(Rgb(At(1, 1)), colours[frame]) << frame;
    // The last pixel of a 4 x 3 frame drawn at (1, 1); the two checks after it look one column and
    // one row further.
    EXPECT_EQ(Rgb(At(4, 3)), colours[frame]) << frame;
    EXPECT_EQ(Rgb(At(5, 1)), 0u) << frame;  // only one cell wide
    EXPECT_EQ(Rgb(At(1, 4)), 0u) << frame;
  }
  // Frame 5 has a cell in the picture, but the sprite was created with 5 frames, so it must draw
  // nothing, just like the indices beyond the grid.
  for (int frame : {5, 6, -1, 1 << 30}) {
    viewport.FillRectangle(0x000000);
    sprite.SetState(frame);
    sprite.Render(&viewport, 1, 1);
    sprite.Render(&viewport, GyRect{0, 0, 64, 48});
    EXPECT_EQ(Rgb(At(1, 1)), 0u) << "frame " << frame << " is outside the grid";
  }
}

TEST_F(SpriteTest, RefusedGridsAndUncreatedSpritesDrawNothing) {
  auto dib = gytest::Picture(dir, "r.bmp", 6, 4, [](int, int) { return 0xFFFFFFu; });
  struct Grid {
    int columns, rows;
  };
  // The picture is 6 x 4, so 7 columns or 5 rows would leave cells less than one pixel across.
  for (const Grid g : {Grid{0, 1}, Grid{1, 0}, Grid{-1, 2}, Grid{2, -3}, Grid{7, 1}, Grid{1, 5}, Grid{0, 0}}) {
    SCOPED_TRACE(testing::Message() << g.columns << " x " << g.rows);
    CGyMultiSprite sprite(&card);
    EXPECT_FALSE(sprite.CreateFromDib(*dib, g.columns, g.rows, 1, 2));
    EXPECT_EQ(sprite.GetWidth(), 0);
    EXPECT_EQ(sprite.GetHeight(), 0);
    EXPECT_EQ(sprite.GetFrameCount(), 0);
  }
  // Every operation on a sprite that was never created is harmless.
  CGyMultiSprite never(&card);
  CGySprite other(&card);
  ASSERT_TRUE(other.Create(8, 8, 3));
  never.SetColorKey(0);
  never.SetAlpha(static_cast<std::uint16_t>(100));
  EXPECT_FALSE(never.SetAlpha(*dib, 1, 1, 1));
  never.SetState(3);
  viewport.FillRectangle(0x000000);
  never.Render(&viewport, 0, 0);
  never.Render(&viewport, GyRect{0, 0, 10, 10});
  never.Render(&other);
  never.Render(nullptr, 0, 0);
  never.LoadViewport(&viewport);
  never.FillRectangle(0xFFFFFF);
  EXPECT_EQ(never.GetDC(), nullptr);
  never.ReleaseDC(nullptr);
  EXPECT_EQ(At(0, 0), 0xFF000000u);
  // A created sprite starts with every bit 0, alpha included, so even opaque black drawn by the
  // uncreated sprite would be noticed.
  EXPECT_EQ(other.Bitmap()->At(0, 0), 0u);
  // Sizes that are not pictures are refused.
  for (int size : {0, -5, 16385}) EXPECT_FALSE(CGySprite(&card).Create(size, 8, 3));
}

TEST_F(SpriteTest, ViewportCopyBlendedOntoAnotherSprite) {
  // The resting picture: the viewport's image, half transparent, over black.
  auto dib = gytest::Picture(dir, "bg.bmp", 64, 48, [](int x, int) { return x < 32 ? 0xC80000u : 0x0000FFu; });
  CGySprite background(&card);
  ASSERT_TRUE(background.CreateFromDib(*dib, 3));
  viewport.SetBackground(GyPoint{}, &background, nullptr, false);
  CGySprite copy(&card), dimmed(&card);
  ASSERT_TRUE(copy.Create(64, 48, 3));
  ASSERT_TRUE(dimmed.Create(64, 48, 3));
  copy.FillRectangle(0);
  // Create leaves pixels transparent; the black fill makes them opaque, which the half-opaque
  // blend below needs to end at alpha 255.
  dimmed.FillRectangle(0);
  copy.LoadViewport(&viewport);
  EXPECT_EQ(copy.Bitmap()->At(10, 10), 0xFFC80000u);
  copy.SetAlpha(static_cast<std::uint16_t>(128));
  copy.Render(&dimmed);
  // 200 * 128 / 255 is about 100, or 0x64; on the right, 255 at the same opacity gives 128, or
  // 0x80.
  ExpectNear(dimmed.Bitmap()->At(10, 10), 0xFF640000u, 1, "left");
  ExpectNear(dimmed.Bitmap()->At(40, 10), 0xFF000080u, 1, "right");
  // A copy into a point keeps the rest of the sprite.
  CGySprite part(&card);
  ASSERT_TRUE(part.Create(8, 8, 3));
  const GyPoint at{4, 4};
  // The viewport is larger than the 4 x 4 corner left from this point, so the copy has to be cut
  // at the sprite's edges.
  part.LoadViewport(&viewport, &at);
  EXPECT_EQ(part.Bitmap()->At(3, 3), 0u);
  EXPECT_EQ(part.Bitmap()->At(4, 4), 0xFFC80000u);
}

}  // namespace
