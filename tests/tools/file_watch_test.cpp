// The folder-tree watch behind zel-lobby --watch: a write, a new file in a
// folder made after the start and a deletion each come out once, after the
// burst has settled; an unchanged tree says nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "host/common/file_watch.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

using zel::tools::FileWatch;

// Polls like a host loop on a virtual clock: each poll is 10 ms later. The
// wall-clock wait only gives the kernel's events time to arrive.
int SettledCount(FileWatch& watch, std::uint64_t& now, int polls) {
  int settled = 0;
  for (int i = 0; i < polls; ++i) {
    now += 10;
    settled += watch.Settled(now) ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return settled;
}

TEST(FileWatch, EachBurstOfChangesComesOutOnceAfterItSettles) {
  TempDir dir;
  ASSERT_TRUE(WriteFile("root/scripts/room.dsc", "const A : 1;\n"));
  ASSERT_TRUE(WriteFile("root/pics/a.bmp", "x"));
  FileWatch watch;
  ASSERT_TRUE(watch.Start("root")) << watch.Error();
  std::uint64_t now = 1000;
  EXPECT_EQ(SettledCount(watch, now, 30), 0);

  // Three writes in a row are one change; not reported before it has settled.
  ASSERT_TRUE(WriteFile("root/scripts/room.dsc", "const A : 2;\n"));
  ASSERT_TRUE(WriteFile("root/pics/a.bmp", "y"));
  ASSERT_TRUE(WriteFile("root/scripts/room.dsc", "const A : 3;\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(watch.Settled(now));
  EXPECT_EQ(SettledCount(watch, now, 30), 1);

  // A folder made after the start is watched too.
  std::filesystem::create_directories("root/sounds");
  EXPECT_EQ(SettledCount(watch, now, 30), 1);
  ASSERT_TRUE(WriteFile("root/sounds/a.wav", "z"));
  EXPECT_EQ(SettledCount(watch, now, 30), 1);

  std::filesystem::remove("root/pics/a.bmp");
  EXPECT_EQ(SettledCount(watch, now, 30), 1);
}

TEST(FileWatch, AMissingFolderCannotBeWatched) {
  TempDir dir;
  FileWatch watch;
  EXPECT_FALSE(watch.Start("nowhere"));
  EXPECT_NE(watch.Error().find("nowhere"), std::string::npos);
}

}  // namespace
}  // namespace zel::test
