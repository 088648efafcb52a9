// Picture loading: every supported depth decodes to the right colours, and
// every kind of broken file gives an empty picture that draws nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"
#include "platform/log/log.h"
#include "tests/gy/gy_test_util.h"

using zel::CDib;
using zel::CGyCard;
using zel::CGyMultiSprite;
using zel::CGyViewport;
using zel::GyBitmap;
using zel::GyRect;

namespace {

using gytest::BmpSpec;
using gytest::MakeBmp;
using gytest::TempDir;

// Builds colours that depend on the index alone, so a 16-colour palette equals the first 16
// entries of a 256-colour one, which the RLE4 check relies on. The blue byte, 255 - i, differs for
// each index up to 255, so a wrong index shows as a wrong colour. Index 1 gives 48, 91, 254, which
// is 0x305BFE. The mask drops what larger indices carry above 24 bits.
std::vector<std::uint32_t> TestPalette(int count) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < count; ++i)
    palette.push_back(static_cast<std::uint32_t>((i * 37 + 11) << 16 | (i * 91) << 8 | (255 - i)) & 0xFFFFFFu);
  return palette;
}

// One file layout to decode. With bitfields set, the test writes an alpha of 0x80 into each pixel
// and expects premultiplied colours back.
struct DepthCase {
  int bpp;
  bool topDown;
  bool bitfields;
};

class DibDepthTest : public ::testing::TestWithParam<DepthCase> {};

// Describes one picture twice, as the raw values stored in the file and as the colours expected
// after decoding, then compares the two pixel by pixel. The two lambdas must use the same formulas
// for x and y.
TEST_P(DibDepthTest, DecodesEveryPixel) {
  const DepthCase c = GetParam();
  BmpSpec spec;
  spec.width = 13;  // odd widths exercise row padding and sub-byte pixels
  spec.height = 5;
  spec.bpp = c.bpp;
  spec.topDown = c.topDown;
  spec.bitfields = c.bitfields;
  // 2, 16 or 256 for the paletted depths. 0 marks a direct-colour depth and leaves the palette
  // empty.
  const int colours = c.bpp <= 8 ? 1 << c.bpp : 0;
  spec.palette = TestPalette(colours);
  // The decoded colour at (x, y), counted from the top left whichever way the file stores its
  // rows.
  auto expected = [&](int x, int y) -> std::uint32_t {
    if (colours != 0) return 0xFF000000u | spec.palette[(x + 3 * y) % colours];
    if (c.bpp == 16) {  // 5 bits a channel, widened to 8 by repeating the top bits
      // For example 24 becomes 192 | 6 = 198, and 31 becomes 255, so full intensity stays full.
      auto five = [](int v) { return static_cast<std::uint32_t>(v << 3 | v >> 2); };
      return 0xFF000000u | five(x * 2 % 32) << 16 | five(y * 7 % 32) << 8 | five((x + y) % 32);
    }
    // The file holds straight colour with alpha 0x80, while the decoded picture holds colour
    // already multiplied by it.
    if (c.bitfields) return zel::gy::Premultiply(0x80, (x * 19) & 0xFF, (y * 50) & 0xFF, 0x33);
    return 0xFF000000u | static_cast<std::uint32_t>((x * 19) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 50) & 0xFF) << 8 | 0x33;
  };
  // The value as stored: a palette index, a 5-5-5 word with red on top, or 0xRRGGBB, with alpha in
  // the top byte for the bit-field case.
  spec.pixel = [&](int x, int y) -> std::uint32_t {
    if (colours != 0) return static_cast<std::uint32_t>((x + 3 * y) % colours);
    if (c.bpp == 16) return static_cast<std::uint32_t>((x * 2 % 32) << 10 | (y * 7 % 32) << 5 | (x + y) % 32);
    const std::uint32_t rgb =
        static_cast<std::uint32_t>((x * 19) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 50) & 0xFF) << 8 | 0x33;
    // Without bit fields the top byte of a 32-bit pixel stays 0, yet the expected colour is
    // opaque: that byte must not be read as alpha.
    return c.bitfields ? 0x80000000u | rgb : rgb;
  };
  const std::vector<unsigned char> bytes = MakeBmp(spec);
  CDib dib;
  ASSERT_TRUE(dib.CreateFromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(dib.GetWidth(), 13);
  ASSERT_EQ(dib.GetHeight(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      // Decoded rows run from the top and are packed at the picture's width, 13 pixels apart, with
      // none of the file's row padding.
      ASSERT_EQ(dib.Pixels()[y * 13 + x], expected(x, y)) << "at " << x << "," << y;
    }
  }
}

// Both row orders are tried at 8, 16 and 24 bits; bit fields are tried at 32 bits.
INSTANTIATE_TEST_SUITE_P(Depths, DibDepthTest,
                         ::testing::Values(DepthCase{1, false, false}, DepthCase{4, false, false},
                                           DepthCase{8, false, false}, DepthCase{8, true, false},
                                           DepthCase{16, false, false}, DepthCase{16, true, false},
                                           DepthCase{24, false, false}, DepthCase{24, true, false},
                                           DepthCase{32, false, false}, DepthCase{32, false, true}));

TEST(Dib, ReadsPngWithAlphaAndWindowsStylePaths) {
  TempDir dir;
  GyBitmap image(3, 2);
  // Premultiplied pixels: 0x80800000 is full red at half alpha, and 0x00000000 is fully
  // transparent.
  image.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80800000u, 0x00000000u, 0xFFFFFFFFu};
  std::filesystem::create_directories(dir.File("Pics"));
  ASSERT_TRUE(zel::gy::WritePngFile(image, dir.File("Pics/Shot.PNG")));
  CDib dib;
  // Backslashes and another letter case find the same file.
  const std::string windowsPath = dir.File("pics\\shot.png");
  ASSERT_TRUE(dib.Create(windowsPath.c_str()));
  // The path is kept as the caller gave it, not as the name found on disk.
  EXPECT_EQ(dib.GetPath(), windowsPath);
  ASSERT_EQ(dib.GetWidth(), 3);
  ASSERT_EQ(dib.GetHeight(), 2);
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t want = image.pixels[i], got = dib.Pixels()[i];
    // Alpha must survive exactly. The colours may be off by one, since PNG stores them
    // unmultiplied and the round trip can round.
    EXPECT_EQ(got >> 24, want >> 24) << i;
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 1) << i;
  }
}

// Writing a picture clears away temporaries named after the target, a process id and a suffix,
// provided that process no longer runs. The test needs one id that is dead and one that is alive.
TEST(Dib, ASnapshotRemovesTheTemporariesOfAKilledWriterOnly) {
  TempDir dir;
  const pid_t child = ::fork();
  // _exit leaves at once, without running exit handlers or flushing the output buffers inherited
  // from the test process.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // its process id now names no process
  const std::string dead = dir.File("shot.png." + std::to_string(child) + ".Ab12Cd");
  // The parent of the test process serves as the running writer.
  const std::string live = dir.File("shot.png." + std::to_string(::getppid()) + ".Ab12Cd");
  // Shares the prefix but has no process id in its name, so it must be left alone.
  const std::string other = dir.File("shot.png.backup");
  for (const std::string& path : {dead, live, other}) gytest::WriteFile(path, {'x'});
  GyBitmap image(2, 2);
  ASSERT_TRUE(zel::gy::WritePngFile(image, dir.File("shot.png")));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's file";
  EXPECT_TRUE(std::filesystem::exists(other));
  // The three are the live temporary, the backup and the new shot.png.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 3) << "nothing of its own left";
}

// A damaged file, built by a function when its case runs.
struct BadFile {
  const char* name;
  std::function<std::vector<unsigned char>()> bytes;
};

// An intact 8 x 8 picture for the cases to damage. Its pixel values reach 14 at most, so they are
// valid palette indices at 8 bits. At 24 bits a row is exactly 24 bytes and needs no padding.
std::vector<unsigned char> GoodBmp(int bpp = 24) {
  BmpSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.bpp = bpp;
  if (bpp <= 8) spec.palette = TestPalette(1 << bpp);
  spec.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x + y); };
  return MakeBmp(spec);
}

// Overwrites `size` bytes at `at`, lowest byte first, in its own copy of the file. The range must
// lie within the bytes. BMP fields are little-endian, so 16385 is passed as it is; PNG fields are
// big-endian, so the caller swaps the value: 0x01400000 is stored as 00 00 40 01, which PNG reads
// as 16385.
std::vector<unsigned char> Patched(std::vector<unsigned char> b, std::size_t at, std::uint32_t value, int size = 4) {
  for (int i = 0; i < size; ++i) b[at + i] = (value >> (8 * i)) & 0xFF;
  return b;
}

// Goes through a real file because the writer takes a path. The bytes are read into the result
// before the temporary directory goes out of scope.
std::vector<unsigned char> GoodPng() {
  TempDir dir;
  GyBitmap image(16, 16);
  std::fill(image.pixels.begin(), image.pixels.end(), 0xFF336699u);
  zel::gy::WritePngFile(image, dir.File("p.png"));
  std::ifstream in(dir.File("p.png"), std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Runs each damaged file through loading from disk, loading from memory and use as a sprite
// source. A refusal must leave the picture empty, with size 0 and no pixels, and anything made
// from it must do nothing.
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
         // Ends inside the 40-byte header that follows the 14-byte file header.
         b.resize(30);
         return b;
       }},
      {"pixel rows cut short",
       [] {
         auto b = GoodBmp();
         // Rows have no padding here, so the missing 5 bytes are real pixel data.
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
      {"depth 16 with bit fields but no masks",
       [] {
         // Depth 16 with compression 3 calls for three 4-byte colour masks after the headers, but
         // the cut leaves room for one.
         auto b = Patched(Patched(GoodBmp(), 28, 16, 2), 30, 3);
         b.resize(14 + 40 + 4);
         return b;
       }},
      {"run-length coding of a 24-bit picture", [] { return Patched(GoodBmp(), 30, 1); }},
      {"RLE4 on an 8-bit picture", [] { return Patched(GoodBmp(8), 30, 2); }},
      {"depth 0", [] { return Patched(GoodBmp(), 28, 0, 2); }},
      {"run-length compression", [] { return Patched(GoodBmp(8), 30, 1); }},
      {"more palette colours than the depth has", [] { return Patched(GoodBmp(8), 46, 300); }},
      {"palette past the end of the file",
       [] {
         auto b = Patched(GoodBmp(8), 46, 256);
         // 256 colours take 1024 bytes, and 500 remain.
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
  // One viewport serves all the cases and is not cleared between them, so a stray pixel at the
  // tested spot would still show in later cases.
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
    // These calls follow a failed creation on purpose: a sprite without a picture must accept them
    // and leave the viewport alone.
    sprite.SetColorKey(0);
    sprite.Render(&viewport, 0, 0);
    sprite.Render(&viewport, GyRect{0, 0, 32, 32});
    EXPECT_EQ(sprite.GetWidth(), 0);
    // Still the opaque black the viewport started with.
    EXPECT_EQ(viewport.Bitmap()->At(5, 5), 0xFF000000u);
  }
  CDib missing;
  EXPECT_FALSE(missing.Create(dir.File("no-such-picture.bmp").c_str()));
  EXPECT_TRUE(missing.IsEmpty());
  // A null path and an empty one are refused like a missing file.
  EXPECT_FALSE(missing.Create(nullptr));
  EXPECT_FALSE(missing.Create(""));
}

// A run-length coded picture: the headers and palette of a plain one of the
// same size, then `codes` as its pixel data.
std::vector<unsigned char> RleBmp(int bpp, int width, int height, const std::vector<unsigned char>& codes) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bpp = bpp;
  spec.palette = TestPalette(1 << bpp);
  // Only the headers and palette are wanted, so the pixels are dummies that the resize below cuts
  // off.
  spec.pixel = [](int, int) { return 0u; };
  std::vector<unsigned char> b = MakeBmp(spec);
  // Where the pixel data starts: two headers, then 4 bytes a colour, so 1078 at 8 bits and 118 at
  // 4 bits.
  const std::size_t offBits = 14 + 40 + 4 * spec.palette.size();
  b.resize(offBits);
  b.insert(b.end(), codes.begin(), codes.end());
  // Compression 1 is RLE8 and 2 is RLE4; each goes with its own depth.
  return Patched(b, 30, bpp == 8 ? 1 : 2);
}

TEST(Dib, RunLengthCodesWithDeltasAndEarlyEndsOfLine) {
  const std::vector<std::uint32_t> palette = TestPalette(256);
  auto colour = [&](int index) { return 0xFF000000u | palette[static_cast<std::size_t>(index)]; };
  // 6 x 3, bottom row first. Row 2 (bottom): run of 2 x index 5, literal
  // 7 8 9 (padded), end of line early (last pixel skipped). Row 1: delta
  // right 2 and up 1 skips the rest of it and two pixels of row 0. Row 0: run
  // of 4 x index 1, then the end of the picture.
  const std::vector<unsigned char> rle8 = {2, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 1, 4, 1, 0, 1};
  const std::vector<unsigned char> bytes = RleBmp(8, 6, 3, rle8);
  CDib dib;
  ASSERT_TRUE(dib.CreateFromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(dib.GetWidth(), 6);
  ASSERT_EQ(dib.GetHeight(), 3);
  // Top row first, while the codes start at the bottom. The 0 entries are pixels the codes
  // skipped: they come out transparent, not in the colour of palette index 0.
  const std::uint32_t expected[3][6] = {
      {0, 0, colour(1), colour(1), colour(1), colour(1)},
      {0, 0, 0, 0, 0, 0},
      {colour(5), colour(5), colour(7), colour(8), colour(9), 0},
  };
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dib.Pixels()[y * 6 + x], expected[y][x]) << x << "," << y;
  }

  // RLE4: a run alternates its two indices; a literal of 3 indices takes two
  // bytes, already an even count, so no padding.
  const std::vector<unsigned char> rle4 = {5, 0x12, 0, 3, 0x34, 0x50, 0, 1};
  const std::vector<unsigned char> four = RleBmp(4, 8, 1, rle4);
  // Loading into a picture that already holds one replaces it, size included.
  ASSERT_TRUE(dib.CreateFromMemory(four.data(), four.size()));
  // The run of 5 gives 1 2 1 2 1, and the literal gives 3 4 5 from 0x34 0x50, whose last half byte
  // is unused.
  const int want[8] = {1, 2, 1, 2, 1, 3, 4, 5};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dib.Pixels()[x], colour(want[x])) << x;

  // Runs that cover the row's padding (6 pixels padded to 8), as some
  // encoders write them: the padding is dropped.
  const std::vector<unsigned char> padded = RleBmp(8, 6, 2, {8, 3, 0, 0, 5, 4, 0, 3, 9, 9, 9, 0, 0, 1});
  ASSERT_TRUE(dib.CreateFromMemory(padded.data(), padded.size()));
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(dib.Pixels()[6 + x], colour(3)) << x;
    EXPECT_EQ(dib.Pixels()[x], colour(x < 5 ? 4 : 9)) << x;
  }
}

TEST(Dib, BrokenRunLengthCodesAreRefused) {
  struct Case {
    const char* name;
    int bpp;
    std::vector<unsigned char> codes;
  };
  // The runs and literals of 9 go one past the padded 8. The delta of 7 would still be inside the
  // padding, yet is refused: moves are held to the picture's own width of 6. A delta up by 4
  // leaves a picture of 3 rows.
  const Case cases[] = {
      // Rows of 6 pixels are padded to 8 (8 bits) or 8 (4 bits).
      {"run past the row's padding", 8, {9, 1, 0, 1}},
      {"literal past the row's padding", 8, {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1}},
      {"literal cut short", 8, {0, 5, 1, 2}},
      {"delta past the right edge", 8, {0, 2, 7, 0, 0, 1}},
      {"delta past the top", 8, {0, 2, 0, 4, 0, 1}},
      {"codes end before the picture does", 8, {6, 1, 0, 0}},
      {"no codes at all", 8, {}},
      {"RLE4 run past the row's padding", 4, {9, 0x11, 0, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes = RleBmp(c.bpp, 6, 3, c.codes);
    CDib dib;
    EXPECT_FALSE(dib.CreateFromMemory(bytes.data(), bytes.size())) << c.name;
    EXPECT_TRUE(dib.IsEmpty()) << c.name;
  }
  // Run-length coded rows are bottom-up only.
  std::vector<unsigned char> topDown = RleBmp(8, 2, 1, {2, 1, 0, 1});
  // A height of -1 means top-down. The codes themselves are valid for a 2 x 1 picture, so the sign
  // is the reason for the refusal.
  topDown = Patched(topDown, 22, static_cast<std::uint32_t>(-1));
  CDib dib;
  EXPECT_FALSE(dib.CreateFromMemory(topDown.data(), topDown.size()));
}

// Each refused picture must log exactly one line, with the path as given and the cause. The sink
// collects the lines in a local object passed as its user pointer.
TEST(Dib, RefusalsReachTheLogSinkWithTheFileAndTheReason) {
  struct Capture {
    std::vector<std::string> lines;
  } capture;
  zel::log::SetSink(
      [](zel::log::Level, std::string_view text, void* user) { static_cast<Capture*>(user)->lines.emplace_back(text); },
      &capture);
  TempDir dir;
  struct Case {
    std::string file;
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {dir.File("wide.bmp"), Patched(GoodBmp(), 18, 0), "size out of range"},
      {dir.File("rle.bmp"), RleBmp(8, 6, 3, {9, 1, 0, 1}), "run-length run past the end of a row"},
      {dir.File("text.bmp"), {'h', 'i'}, "not a BMP or PNG file"},
      {dir.File("missing.bmp"), {}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    // A case without bytes gets no file, which makes the missing-file case.
    if (!c.bytes.empty()) gytest::WriteFile(c.file, c.bytes);
    // Drops what earlier steps logged, so the count below covers this load alone.
    capture.lines.clear();
    CDib dib;
    EXPECT_FALSE(dib.Create(c.file.c_str()));
    ASSERT_EQ(capture.lines.size(), 1u) << c.file;
    EXPECT_EQ(capture.lines[0], "gy: cannot read picture " + c.file + ": " + c.reason);
  }
  // A picture that loads says nothing.
  gytest::WriteFile(dir.File("good.bmp"), GoodBmp());
  capture.lines.clear();
  CDib good;
  EXPECT_TRUE(good.Create(dir.File("good.bmp").c_str()));
  EXPECT_TRUE(capture.lines.empty());
  // Detaches the sink before `capture` goes out of scope, as later log lines would otherwise reach
  // a dead object.
  zel::log::SetSink(nullptr, nullptr);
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
      // Pixels (0, 0), (2, 0), (0, 1) and (2, 1) are masked. Column 3 and row 2 lie outside the 3
      // x 2 mask and stay opaque.
      const bool masked = x < 3 && y < 2 && x % 2 == 0;
      EXPECT_EQ(picture->Pixels()[y * 4 + x], masked ? 0u : 0xFF102030u + static_cast<std::uint32_t>(x))
          << x << "," << y;
    }
  }
  CDib empty;
  picture->ApplyMask(empty);  // an empty mask changes nothing
  // Pixel (1, 0) was under a white part of the first mask, so it still has its colour to lose
  // here.
  EXPECT_EQ(picture->Pixels()[1], 0xFF102031u);
  empty.ApplyMask(*mask);  // nor does masking an empty picture crash
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
