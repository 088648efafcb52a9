// The pictures of one load: a file is decoded once and shared, every declared
// size is held to the load's budget before pixels are allocated, and a shared
// picture written to is copied first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/gy/gy.h"
#include "platform/gy/picture_load.h"
#include "platform/log/log.h"
#include "tests/gy/gy_test_util.h"

using zel::CDib;

namespace {

using gytest::BmpSpec;
using gytest::MakeBmp;
using gytest::TempDir;

std::vector<unsigned char> Solid24(int width, int height, std::uint32_t rgb) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bpp = 24;
  spec.pixel = [rgb](int, int) { return rgb; };
  return MakeBmp(spec);
}

void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// An 8-bit run-length picture declaring width x height whose few bytes of
// codes end the picture at once: tiny on disk, huge when decoded.
std::vector<unsigned char> HugeRle8(int width, int height) {
  BmpSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.bpp = 8;
  spec.palette.assign(256, 0x102030);
  spec.pixel = [](int, int) { return 0u; };
  std::vector<unsigned char> b = MakeBmp(spec);
  b.resize(14 + 40 + 4 * 256);
  b.insert(b.end(), {0, 1});
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put32(b, 30, 1);  // RLE8
  return b;
}

struct LogCapture {
  LogCapture() { zel::log::SetSink(&Keep, this); }
  ~LogCapture() { zel::log::SetSink(nullptr, nullptr); }
  static void Keep(zel::log::Level, std::string_view text, void* self) noexcept {
    static_cast<LogCapture*>(self)->lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

TEST(PictureLoad, AFileNamedSeveralTimesIsDecodedOnceAndCountedOnce) {
  TempDir dir;
  gytest::WriteFile(dir.File("Face.bmp"), Solid24(8, 4, 0x336699));
  zel::gy::PictureLoad load(1000);
  CDib first, second, otherSpelling;
  ASSERT_TRUE(first.Create(dir.File("Face.bmp").c_str()));
  ASSERT_TRUE(second.Create(dir.File("Face.bmp").c_str()));
  // The resolver matches letter case, so this names the same file.
  ASSERT_TRUE(otherSpelling.Create(dir.File("FACE.BMP").c_str()));
  const CDib& a = first;
  const CDib& b = second;
  const CDib& c = otherSpelling;
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_EQ(a.Pixels(), c.Pixels());
  EXPECT_EQ(load.Used(), 32u);
  EXPECT_TRUE(load.OverBudget().empty());
}

TEST(PictureLoad, AWriteToASharedPictureLeavesTheOthersAsTheyWere) {
  TempDir dir;
  gytest::WriteFile(dir.File("face.bmp"), Solid24(4, 2, 0xFFFFFF));
  gytest::WriteFile(dir.File("mask.bmp"), Solid24(4, 2, 0x000000));
  zel::gy::PictureLoad load;
  CDib masked, plain, mask;
  ASSERT_TRUE(masked.Create(dir.File("face.bmp").c_str()));
  ASSERT_TRUE(plain.Create(dir.File("face.bmp").c_str()));
  ASSERT_TRUE(mask.Create(dir.File("mask.bmp").c_str()));
  masked.ApplyMask(mask);
  const CDib& p = plain;
  const CDib& m = masked;
  EXPECT_NE(p.Pixels(), m.Pixels());
  EXPECT_EQ(p.Pixels()[0] & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(m.Pixels()[0], 0u);
  // And the next picture of the file still reads the file's pixels.
  CDib again;
  ASSERT_TRUE(again.Create(dir.File("face.bmp").c_str()));
  EXPECT_EQ(static_cast<const CDib&>(again).Pixels()[7] & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(PictureLoad, PicturesPastWhatIsLeftAreRefusedAndNamed) {
  TempDir dir;
  gytest::WriteFile(dir.File("a.bmp"), Solid24(8, 8, 0x112233));
  gytest::WriteFile(dir.File("b.bmp"), Solid24(8, 8, 0x445566));
  LogCapture log;
  zel::gy::PictureLoad load(100);
  CDib a, b, bAgain, aAgain;
  EXPECT_TRUE(a.Create(dir.File("a.bmp").c_str()));
  EXPECT_FALSE(b.Create(dir.File("b.bmp").c_str()));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetError(), "8 x 8 = 64 pixels, more than the 36 left of the budget of 100 decoded pixels");
  EXPECT_FALSE(bAgain.Create(dir.File("b.bmp").c_str()));
  EXPECT_EQ(bAgain.GetError(), b.GetError());
  EXPECT_TRUE(aAgain.Create(dir.File("a.bmp").c_str()));
  EXPECT_EQ(load.Used(), 64u);
  ASSERT_EQ(load.OverBudget().size(), 1u);
  EXPECT_EQ(load.OverBudget()[0], zel::files::ResolvePath(dir.File("b.bmp")));
  // Logged once, with the file's name.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("b.bmp"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("budget"), std::string::npos) << log.lines[0];
}

TEST(PictureLoad, AHugeRunLengthPictureIsRefusedFromItsHeader) {
  TempDir dir;
  const std::vector<unsigned char> bytes = HugeRle8(16384, 16384);
  ASSERT_LT(bytes.size(), 2048u);
  gytest::WriteFile(dir.File("huge.bmp"), bytes);
  LogCapture log;
  // Inside a load and alone: the default budget is far below 268 M pixels.
  {
    zel::gy::PictureLoad load;
    CDib dib;
    EXPECT_FALSE(dib.Create(dir.File("huge.bmp").c_str()));
    EXPECT_EQ(dib.GetError().rfind("16384 x 16384 = 268435456 pixels", 0), 0u) << dib.GetError();
    EXPECT_EQ(load.Used(), 0u);
  }
  CDib alone;
  EXPECT_FALSE(alone.Create(dir.File("huge.bmp").c_str()));
  CDib fromMemory;
  EXPECT_FALSE(fromMemory.CreateFromMemory(bytes.data(), bytes.size()));
  EXPECT_NE(fromMemory.GetError().find("budget"), std::string::npos);
  // Within a budget that allows it, the same file decodes (transparent: no pixel is coded).
  const std::vector<unsigned char> small = HugeRle8(300, 200);
  CDib decoded;
  ASSERT_TRUE(decoded.CreateFromMemory(small.data(), small.size()));
  EXPECT_EQ(static_cast<const CDib&>(decoded).Pixels()[300 * 200 - 1], 0u);
}

TEST(PictureLoad, ALoadInsideAnotherJoinsIt) {
  TempDir dir;
  gytest::WriteFile(dir.File("a.bmp"), Solid24(4, 4, 0x112233));
  zel::gy::PictureLoad outer(20);
  CDib first;
  ASSERT_TRUE(first.Create(dir.File("a.bmp").c_str()));
  {
    zel::gy::PictureLoad inner(1);  // its own budget is not used: the outer load's is
    EXPECT_EQ(zel::gy::PictureLoad::Current(), &outer);
    EXPECT_EQ(inner.Budget(), 20u);
    CDib second;
    ASSERT_TRUE(second.Create(dir.File("a.bmp").c_str()));
    EXPECT_EQ(static_cast<const CDib&>(second).Pixels(), static_cast<const CDib&>(first).Pixels());
  }
  EXPECT_EQ(zel::gy::PictureLoad::Current(), &outer);
  EXPECT_EQ(outer.Used(), 16u);
}

TEST(PictureLoad, TheProcessBudgetAppliesToLoadsBegunAfterIt) {
  zel::gy::SetPictureBudget(500);
  zel::gy::PictureLoad load;
  EXPECT_EQ(load.Budget(), 500u);
  zel::gy::SetPictureBudget(0);
  EXPECT_EQ(zel::gy::PictureBudget(), zel::gy::kDefaultPictureBudget);
  EXPECT_EQ(zel::gy::PictureLoad::Current(), &load);
}

}  // namespace
