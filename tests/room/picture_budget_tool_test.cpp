// The room's budget of decoded pixels seen from zel-room: a tiny run-length
// file declaring a huge picture is refused from its header and named, however
// many definitions name it, and --max-pixels sets the budget.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/files_fixture.h"

#ifdef ZEL_ROOM_TOOL

namespace zel::test {
namespace {

// An 8-bit run-length BMP declaring `side` x `side` pixels whose codes end the
// picture at once: about 1 KB on disk.
std::string HugeRle8(int side) {
  auto u32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string palette(4 * 256, '\x40');
  std::string info = u32(40) + u32(static_cast<std::uint32_t>(side)) + u32(static_cast<std::uint32_t>(side));
  info += std::string("\x01\x00\x08\x00", 4) + u32(1) + u32(2) + u32(2835) + u32(2835) + u32(256) + u32(0);
  const std::string body = info + palette + std::string("\x00\x01", 2);
  return "BM" + u32(static_cast<std::uint32_t>(14 + body.size())) + u32(0) + u32(14 + 40 + 1024) + body;
}

struct CheckRun {
  int status;
  std::string out;
  std::string err;
};

CheckRun Check(const std::string& options) {
  const CommandResult run = RunCommand(std::string("'") + ZEL_ROOM_TOOL + "' check " + options + " 2>stderr.txt");
  return CheckRun{run.status, run.out, ReadFile("stderr.txt")};
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PictureBudgetTool, AHugeRunLengthPictureNamedFourTimesIsRefusedAndNamed) {
  TempDir dir;
  const std::string huge = HugeRle8(16384);
  ASSERT_LT(huge.size(), 1200u);
  ASSERT_TRUE(WriteFile("pics/huge.bmp", huge));
  ASSERT_TRUE(WriteFile("scripts/room.dsc",
                        "sprite Background : \"pics\\huge.bmp\";\n"
                        "sprite IdleDealer : \"pics\\huge.bmp\";\n"
                        "sprite PlayingDealer : \"pics\\huge.bmp\";\n"
                        "sprite IdleDealerInDialog : \"pics\\huge.bmp\";\n"));
  const CheckRun r = Check("");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "huge.bmp"), 4) << r.out;
  // Decoded once: one refusal, naming the file and the budget.
  EXPECT_EQ(Count(r.err, "pics\\huge.bmp: 16384 x 16384 = 268435456 pixels"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "budget of 67108864 decoded pixels"), 1) << r.err;
}

TEST(PictureBudgetTool, MaxPixelsSetsTheBudgetOfTheWholeRoom) {
  TempDir dir;
  ASSERT_TRUE(WriteBmp24("pics/a.bmp", SolidPicture(10, 10, 0x336699)));
  ASSERT_TRUE(WriteBmp24("pics/b.bmp", SolidPicture(10, 10, 0x996633)));
  ASSERT_TRUE(WriteFile("scripts/room.dsc",
                        "sprite IdleDealer : \"pics\\a.bmp\";\n"
                        "sprite PlayingDealer : \"pics\\a.bmp\";\n"
                        "sprite IdleDealerInDialog : \"pics\\b.bmp\";\n"));
  // a.bmp twice is 100 pixels, b.bmp another 100.
  const CheckRun both = Check("--max-pixels 200");
  EXPECT_EQ(Count(both.out, "cannot be decoded"), 0) << both.out << both.err;
  const CheckRun one = Check("--max-pixels 150");
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(Count(one.out, "cannot be decoded"), 1) << one.out;
  EXPECT_EQ(Count(one.out, "b.bmp"), 1) << one.out;
  EXPECT_NE(one.err.find("more than the 50 left of the budget of 150"), std::string::npos) << one.err;
  for (const char* bad : {"--max-pixels 0", "--max-pixels lots", "--max-pixels"}) {
    EXPECT_EQ(Check(bad).status, 2) << bad;
  }
}

}  // namespace
}  // namespace zel::test

#endif
