// Viewport: units, the background under them, what is presented and when,
// and the viewport's own reference to its background pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gy/gy.h"
#include "tests/gy/gy_test_util.h"

using zel::CDib;
using zel::CGyCard;
using zel::CGyMultiSprite;
using zel::CGyViewport;
using zel::GyBitmap;
using zel::GyPoint;
using zel::GyPresenter;
using zel::GyRect;
using zel::GyUnit;

namespace {

using gytest::Rgb;
using gytest::TempDir;

class CountingPresenter : public GyPresenter {
 public:
  void Present(const GyBitmap& image) override {
    last = image;
    ++count;
  }
  GyBitmap last;
  int count = 0;
};

class ViewportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(viewport.Create(40, 30, 0));
    viewport.SetPresenter(&presenter);
  }
  std::unique_ptr<CGyMultiSprite> Sprite(const std::string& name, int w, int h,
                                         const std::function<std::uint32_t(int, int)>& rgb) {
    auto dib = gytest::Picture(dir, name, w, h, rgb);
    auto sprite = std::make_unique<CGyMultiSprite>(&card);
    EXPECT_TRUE(sprite->CreateFromDib(*dib, 1, 1, 1, 2));
    sprite->SetColorKey(0);
    return sprite;
  }
  std::uint32_t Presented(int x, int y) const { return Rgb(viewport.PresentedImage().At(x, y)); }
  TempDir dir;
  CGyCard card;
  CGyViewport viewport{&card};
  CountingPresenter presenter;
};

TEST_F(ViewportTest, UnitShowsBackgroundAndDrawingOnlyWhenItEnds) {
  auto background =
      Sprite("bg.bmp", 40, 30, [](int x, int y) { return 0x200000u + static_cast<std::uint32_t>(x << 8 | y); });
  auto dot = Sprite("dot.bmp", 2, 2, [](int, int) { return 0xFFFFFFu; });
  viewport.SetBackground(GyPoint{}, background.get(), nullptr, false);
  EXPECT_EQ(presenter.count, 1);  // shown at once
  EXPECT_EQ(Presented(7, 9), 0x200709u);

  GyUnit* unit = viewport.CreateUnit(GyRect{0, 0, 40, 25});
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(viewport.frameFlag, 0);
  viewport.BeginUnit(unit, 3, true);
  EXPECT_NE(viewport.frameFlag, 0);
  dot->Render(&viewport, 5, 5);
  EXPECT_EQ(Presented(5, 5), 0x200505u);  // not yet shown
  EXPECT_EQ(presenter.count, 1);
  viewport.EndUnit();
  EXPECT_EQ(viewport.frameFlag, 0);
  EXPECT_EQ(presenter.count, 2);
  EXPECT_EQ(Presented(5, 5), 0xFFFFFFu);
  EXPECT_EQ(Rgb(presenter.last.At(6, 6)), 0xFFFFFFu);
  EXPECT_EQ(Presented(7, 9), 0x200709u);

  // The next unit starts from the background again: the dot is gone.
  viewport.BeginUnit(unit, 3, true);
  dot->Render(&viewport, 20, 20);
  viewport.EndUnit();
  EXPECT_EQ(Presented(5, 5), 0x200505u);
  EXPECT_EQ(Presented(20, 20), 0xFFFFFFu);
  EXPECT_EQ(Presented(21, 27), 0x20151Bu);  // rows below the unit keep the background

  // A unit that was deleted, or never made here, opens nothing.
  viewport.DeleteUnit(unit);
  GyUnit* foreign = reinterpret_cast<GyUnit*>(&presenter);
  viewport.BeginUnit(foreign, 3, true);
  viewport.BeginUnit(nullptr, 3, true);
  EXPECT_EQ(viewport.frameFlag, 0);
  viewport.DeleteUnit(nullptr);
}

TEST_F(ViewportTest, DeletingTheOpenUnitClosesIt) {
  GyUnit* unit = viewport.CreateUnit(GyRect{0, 0, 40, 30});
  viewport.BeginUnit(unit, 3, true);
  EXPECT_NE(viewport.frameFlag, 0);
  viewport.DeleteUnit(unit);
  EXPECT_EQ(viewport.frameFlag, 0);
}

TEST_F(ViewportTest, BackgroundOutlivesItsSpriteAndStaleOldPointers) {
  auto* first = Sprite("a.bmp", 40, 30, [](int, int) { return 0x112233u; }).release();
  viewport.SetBackground(GyPoint{}, first, nullptr, false);
  delete first;  // the lobby releases pictures the viewport still shows
  GyUnit* unit = viewport.CreateUnit(GyRect{0, 0, 40, 30});
  viewport.BeginUnit(unit, 3, true);
  viewport.EndUnit();
  EXPECT_EQ(Presented(3, 3), 0x112233u);

  // The old pointer is dangling now; it is only compared, never read.
  auto second = Sprite("b.bmp", 40, 30, [](int, int) { return 0x445566u; });
  viewport.UpdateBackground(first, second.get());
  EXPECT_EQ(Presented(3, 3), 0x445566u);  // shown at once
  second.reset();
  viewport.BeginUnit(unit, 3, true);
  viewport.EndUnit();
  EXPECT_EQ(Presented(39, 29), 0x445566u);

  // No background: units show black.
  viewport.UpdateBackground(nullptr, nullptr);
  viewport.BeginUnit(unit, 3, true);
  viewport.EndUnit();
  EXPECT_EQ(viewport.PresentedImage().At(3, 3), 0xFF000000u);
}

TEST_F(ViewportTest, BackgroundPlacementClipAndTiling) {
  // A 4 x 2 picture whose left column is black (transparent with key 0).
  auto tile = Sprite("t.bmp", 4, 2,
                     [](int x, int y) { return x == 0 ? 0u : 0x000010u * static_cast<std::uint32_t>(x + 4 * y); });
  viewport.FillRectangle(0x808080);
  viewport.SetBackground(GyPoint{10, 5}, tile.get(), nullptr, false);
  EXPECT_EQ(Presented(9, 5), 0x808080u);   // outside the picture: unchanged
  EXPECT_EQ(Presented(10, 5), 0x000000u);  // keyed pixel over black
  EXPECT_EQ(Presented(11, 5), 0x000010u);
  EXPECT_EQ(Presented(13, 6), 0x000070u);
  EXPECT_EQ(Presented(14, 6), 0x808080u);

  const GyRect clip{0, 0, 20, 10};
  viewport.SetBackground(GyPoint{1, 1}, tile.get(), &clip, true);
  EXPECT_EQ(Presented(2, 1), 0x000010u);
  EXPECT_EQ(Presented(6, 3), 0x000010u);    // repeated every 4 x 2 pixels from (1, 1)
  EXPECT_EQ(Presented(4, 0), 0x000070u);    // and above the anchor too
  EXPECT_EQ(Presented(25, 20), 0x808080u);  // outside the clip
}

TEST_F(ViewportTest, DrawingOutsideAUnitShowsAtOnceAndPngKeepsThePicture) {
  viewport.FillRectangle(0x336699);
  EXPECT_EQ(Presented(0, 0), 0x336699u);
  const GyRect r{5, 5, 10, 8};
  viewport.FillRectangle(0xFF0000, &r);
  EXPECT_EQ(Presented(5, 5), 0xFF0000u);
  EXPECT_EQ(Presented(10, 5), 0x336699u);
  const std::string file = dir.File("shot.png");
  ASSERT_TRUE(viewport.WritePng(file));
  CDib back;
  ASSERT_TRUE(back.Create(file.c_str()));
  ASSERT_EQ(back.GetWidth(), 40);
  ASSERT_EQ(back.GetHeight(), 30);
  for (int i = 0; i < 40 * 30; ++i) ASSERT_EQ(back.Pixels()[i], viewport.PresentedImage().pixels[i]) << i;
  EXPECT_FALSE(viewport.WritePng(dir.File("no-such-dir/shot.png")));
  CGyViewport never(&card);
  EXPECT_FALSE(never.WritePng(dir.File("never.png")));
  EXPECT_FALSE(never.Create(0, 10, 0));
}

TEST_F(ViewportTest, PngReplacesTheOldPictureAsAWholeAndLeavesNoTemporaryFile) {
  viewport.FillRectangle(0x336699);
  const std::string file = dir.File("shot.png");
  ASSERT_TRUE(viewport.WritePng(file));
  // A second name for the old picture's file: written in place, it would
  // change too (and a kill in between would leave it cut short).
  const std::string kept = dir.File("kept.png");
  ASSERT_EQ(::link(file.c_str(), kept.c_str()), 0);
  const std::uintmax_t oldSize = std::filesystem::file_size(kept);
  std::vector<char> oldBytes(oldSize);
  {
    std::ifstream in(kept, std::ios::binary);
    in.read(oldBytes.data(), static_cast<std::streamsize>(oldSize));
  }

  viewport.FillRectangle(0xFF0000);
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(viewport.WritePng(file));
  ::umask(mask);
  CDib fresh;
  ASSERT_TRUE(fresh.Create(file.c_str()));
  EXPECT_EQ(fresh.Pixels()[0] & 0xFFFFFFu, 0xFF0000u);
  std::vector<char> keptBytes(std::filesystem::file_size(kept));
  {
    std::ifstream in(kept, std::ios::binary);
    in.read(keptBytes.data(), static_cast<std::streamsize>(keptBytes.size()));
  }
  EXPECT_EQ(keptBytes, oldBytes);
  // Only the two names remain; a snapshot gets the usual read permissions.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File(""))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.png", "shot.png"}));
  const auto perms = std::filesystem::status(file).permissions();
  EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

}  // namespace
