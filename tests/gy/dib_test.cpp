// Picture loading: every supported depth decodes to the right colours, and
// every kind of broken file gives an empty picture that draws nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"
#include "tests/gy/gy_test_util.h"

namespace {

using gytest::BmpSpec;
using gytest::MakeBmp;
using gytest::TempDir;

std::vector<std::uint32_t> TestPalette(int count) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < count; ++i)
    palette.push_back(static_cast<std::uint32_t>((i * 37 + 11) << 16 | (i * 91) << 8 | (255 - i)) & 0xFFFFFFu);
  return palette;
}

struct DepthCase {
  int bpp;
  bool topDown;
  bool bitfields;
};

class DibDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DibDepthTest, DecodesEveryPixel) {
  const DepthCase c = GetParam();
  BmpSpec spec;
  spec.width = 13;  // odd widths exercise row padding and sub-byte pixels
  spec.height = 5;
  spec.bpp = c.bpp;
  spec.topDown = c.topDown;
  spec.bitfields = c.bitfields;
  const int colours = c.bpp <= 8 ? 1 << c.bpp : 0;
  spec.palette = TestPalette(colours);
  auto expected = [&](int x, int y) -> std::uint32_t {
    if (colours != 0) return 0xFF000000u | spec.palette[(x + 3 * y) % colours];
    if (c.bitfields) return zel::gy::Premultiply(0x80, (x * 19) & 0xFF, (y * 50) & 0xFF, 0x33);
    return 0xFF000000u | static_cast<std::uint32_t>((x * 19) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 50) & 0xFF) << 8 | 0x33;
  };
  spec.pixel = [&](int x, int y) -> std::uint32_t {
    if (colours != 0) return static_cast<std::uint32_t>((x + 3 * y) % colours);
    const std::uint32_t rgb =
        static_cast<std::uint32_t>((x * 19) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 50) & 0xFF) << 8 | 0x33;
    return c.bitfields ? 0x80000000u | rgb : rgb;
  };
  const std::vector<unsigned char> bytes = MakeBmp(spec);
  CDib dib;
  ASSERT_TRUE(dib.CreateFromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(dib.GetWidth(), 13);
  ASSERT_EQ(dib.GetHeight(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      ASSERT_EQ(dib.Pixels()[y * 13 + x], expected(x, y)) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DibDepthTest,
                         ::testing::Values(DepthCase{1, false, false}, DepthCase{4, false, false},
                                           DepthCase{8, false, false}, DepthCase{8, true, false},
                                           DepthCase{24, false, false}, DepthCase{24, true, false},
                                           DepthCase{32, false, false}, DepthCase{32, false, true}));

TEST(Dib, ReadsPngWithAlphaAndWindowsStylePaths) {
  TempDir dir;
  GyBitmap image(3, 2);
  image.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80800000u, 0x00000000u, 0xFFFFFFFFu};
  std::filesystem::create_directories(dir.File("Pics"));
  ASSERT_TRUE(zel::gy::WritePngFile(image, dir.File("Pics/Shot.PNG")));
  CDib dib;
  // Backslashes and another letter case find the same file.
  const std::string windowsPath = dir.File("pics\\shot.png");
  ASSERT_TRUE(dib.Create(windowsPath.c_str()));
  EXPECT_EQ(dib.GetPath(), windowsPath);
  ASSERT_EQ(dib.GetWidth(), 3);
  ASSERT_EQ(dib.GetHeight(), 2);
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t want = image.pixels[i], got = dib.Pixels()[i];
    EXPECT_EQ(got >> 24, want >> 24) << i;
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 1) << i;
  }
}

struct BadFile {
  const char* name;
  std::function<std::vector<unsigned char>()> bytes;
};

std::vector<unsigned char> GoodBmp(int bpp = 24) {
  BmpSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.bpp = bpp;
  if (bpp <= 8) spec.palette = TestPalette(1 << bpp);
  spec.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x + y); };
  return MakeBmp(spec);
}

std::vector<unsigned char> Patched(std::vector<unsigned char> b, std::size_t at, std::uint32_t value, int size = 4) {
  for (int i = 0; i < size; ++i) b[at + i] = (value >> (8 * i)) & 0xFF;
  return b;
}

std::vector<unsigned char> GoodPng() {
  TempDir dir;
  GyBitmap image(16, 16);
  std::fill(image.pixels.begin(), image.pixels.end(), 0xFF336699u);
  zel::gy::WritePngFile(image, dir.File("p.png"));
  std::ifstream in(dir.File("p.png"), std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Dib, BrokenFilesGiveAnEmptyPictureThatDrawsNothing) {
  const std::vector<BadFile> cases = {
      {"empty file", [] { return std::vector<unsigned char>{}; }},
      {"signature only",
       [] {
         return std::vector<unsigned char>{'B', 'M'};
       }},
      {"header cut short",
       [] {
         auto b = GoodBmp();
         b.resize(30);
         return b;
       }},
      {"pixel rows cut short",
       [] {
         auto b = GoodBmp();
         b.resize(b.size() - 5);
         return b;
       }},
      {"width lies (larger than the data)", [] { return Patched(GoodBmp(), 18, 4000); }},
      {"height lies (larger than the data)", [] { return Patched(GoodBmp(), 22, 4000); }},
      {"width 0", [] { return Patched(GoodBmp(), 18, 0); }},
      {"height 0", [] { return Patched(GoodBmp(), 22, 0); }},
      {"width above 16384", [] { return Patched(GoodBmp(), 18, 16385); }},
      {"top-down height above 16384", [] { return Patched(GoodBmp(), 22, static_cast<std::uint32_t>(-16385)); }},
      {"most negative height", [] { return Patched(GoodBmp(), 22, 0x80000000u); }},
      {"negative width", [] { return Patched(GoodBmp(), 18, static_cast<std::uint32_t>(-8)); }},
      {"depth 2", [] { return Patched(GoodBmp(), 28, 2, 2); }},
      {"depth 16", [] { return Patched(GoodBmp(), 28, 16, 2); }},
      {"depth 0", [] { return Patched(GoodBmp(), 28, 0, 2); }},
      {"run-length compression", [] { return Patched(GoodBmp(8), 30, 1); }},
      {"more palette colours than the depth has", [] { return Patched(GoodBmp(8), 46, 300); }},
      {"palette past the end of the file",
       [] {
         auto b = Patched(GoodBmp(8), 46, 256);
         b.resize(14 + 40 + 500);
         return b;
       }},
      {"pixel data offset past the end", [] { return Patched(GoodBmp(), 10, 0x7FFFFFFF); }},
      {"pixel data offset inside the header", [] { return Patched(GoodBmp(), 10, 4); }},
      {"absurd header size", [] { return Patched(GoodBmp(), 14, 0xFFFFFF00u); }},
      {"not a picture", [] { return std::vector<unsigned char>(100, 0x42); }},
      {"png cut short",
       [] {
         auto b = GoodPng();
         b.resize(b.size() / 2);
         return b;
       }},
      {"png header altered (width 16385)", [] { return Patched(GoodPng(), 16, 0x01400000u); }},
  };
  TempDir dir;
  CGyCard card;
  CGyViewport viewport(&card);
  ASSERT_TRUE(viewport.Create(32, 32, 0));
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> bytes = c.bytes();
    const std::string file = dir.File("bad.bmp");
    gytest::WriteFile(file, bytes);
    CDib dib;
    EXPECT_FALSE(dib.Create(file.c_str()));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    EXPECT_EQ(dib.Pixels(), nullptr);
    CDib fromMemory;
    EXPECT_FALSE(fromMemory.CreateFromMemory(bytes.data(), bytes.size()));
    // A sprite of it refuses creation and draws nothing.
    CGyMultiSprite sprite(&card);
    EXPECT_FALSE(sprite.CreateFromDib(dib, 1, 1, 1, 2));
    sprite.SetColorKey(0);
    sprite.Render(&viewport, 0, 0);
    sprite.Render(&viewport, GyRect{0, 0, 32, 32});
    EXPECT_EQ(sprite.GetWidth(), 0);
    EXPECT_EQ(viewport.Bitmap()->At(5, 5), 0xFF000000u);
  }
  CDib missing;
  EXPECT_FALSE(missing.Create(dir.File("no-such-picture.bmp").c_str()));
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_FALSE(missing.Create(nullptr));
  EXPECT_FALSE(missing.Create(""));
}

TEST(Dib, MaskMakesBlackPixelsTransparent) {
  TempDir dir;
  auto picture =
      gytest::Picture(dir, "p.bmp", 4, 3, [](int x, int y) { return 0x102030u + static_cast<std::uint32_t>(x); });
  // A smaller mask: black at even x; parts outside it stay as they were.
  auto mask = gytest::Picture(dir, "m.bmp", 3, 2, [](int x, int) { return x % 2 == 0 ? 0u : 0xFFFFFFu; });
  picture->ApplyMask(*mask);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool masked = x < 3 && y < 2 && x % 2 == 0;
      EXPECT_EQ(picture->Pixels()[y * 4 + x], masked ? 0u : 0xFF102030u + static_cast<std::uint32_t>(x))
          << x << "," << y;
    }
  }
  CDib empty;
  picture->ApplyMask(empty);  // an empty mask changes nothing
  EXPECT_EQ(picture->Pixels()[1], 0xFF102031u);
  empty.ApplyMask(*mask);  // nor does masking an empty picture crash
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
