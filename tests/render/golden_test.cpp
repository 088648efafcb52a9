// Golden pictures of the lobby's drawing: the resting picture, a jackpot
// meter at two amounts, and the open table dialog. The pictures the room uses
// are generated here, deterministically.
#include <gtest/gtest.h>

#include <cmath>

#include "render/jackpot_meter_draw.h"
#include "room/jackpot_meter.h"
#include "tests/render/golden.h"
#include "tests/render/render_fixture.h"

using zel::CDib;
using zel::CGyCard;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyViewport;
using zel::CJackpotMeter;
using zel::DialogGeometry;
using zel::DialogPoint;
using zel::GyBitmap;
using zel::GyPoint;
using zel::Room;
using zel::RoomCharacter;
using zel::RoomSeat;
using zel::TableDialogLayout;
using zel::Vec3;

using namespace zel::test;

namespace {

// A room picture: a floor gradient with a few stripes, no pure black.
Picture Floor(int width, int height) {
  // The scales are fixed for 800 by 465, where red runs from 40 to 159 and green from 30 to 129.
  // At (400, 232) the colour is red 100, green 79 and blue 90, since 10 + 5 is odd.
  return PatternPicture(width, height, [](int x, int y) {
    const std::uint32_t r = 40 + (x * 120) / 800;
    const std::uint32_t g = 30 + (y * 100) / 465;
    const std::uint32_t b = ((x / 40 + y / 40) % 2) ? 90 : 60;
    return (r << 16) | (g << 8) | b;
  });
}

// Seven-segment cells: the ten digits, a blank, ',', '.', '$', each
// `w` x `h`, white shapes on black (their grey level is the window's alpha).
Picture GlyphStrip(int w, int h, std::uint32_t ink) {
  // Indexed by digit. The letters name the bars: a top, b upper right, c lower right, d bottom, e
  // lower left, f upper left, g middle.
  static const char* const segments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                           "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  // The 14 cells lie below each other. Cell 10 is never drawn into and stays black, which makes it
  // the blank.
  Picture strip = SolidPicture(w, h * 14, 0);
  // The thickness of a bar: 3 pixels for a cell 16 wide, and never less than 2.
  const int t = std::max(2, w / 5);
  // Fills a box with exclusive right and bottom edges, in coordinates of the cell. The check cuts
  // it to the cell, so a shape cannot spill into the digit above or below.
  auto fill = [&](int cell, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (x >= 0 && x < w && y >= 0 && y < h) strip.Set(x, cell * h + y, ink);
  };
  auto draw = [&](int cell, const char* segs) {
    // In a cell 32 high the middle is row 16. Bar b covers rows 2 to 15 and c rows 16 to 29, while
    // g takes rows 15 to 17 across the seam.
    const int m = h / 2;
    for (const char* s = segs; *s; ++s) {
      switch (*s) {
        case 'a': fill(cell, 2, 2, w - 2, 2 + t); break;
        case 'b': fill(cell, w - 2 - t, 2, w - 2, m); break;
        case 'c': fill(cell, w - 2 - t, m, w - 2, h - 2); break;
        case 'd': fill(cell, 2, h - 2 - t, w - 2, h - 2); break;
        case 'e': fill(cell, 2, m, 2 + t, h - 2); break;
        case 'f': fill(cell, 2, 2, 2 + t, m); break;
        case 'g': fill(cell, 2, m - t / 2, w - 2, m + t - t / 2); break;
      }
    }
  };
  for (int d = 0; d < 10; ++d) draw(d, segments[d]);
  fill(11, 1, h - 2 - 2 * t, 1 + t, h - 2);  // ','
  fill(12, 1, h - 2 - t, 1 + t, h - 2);      // '.'
  // The bars of a 5, with a stroke two pixels wide through the full height of the cell added by
  // the next line.
  draw(13, "afgcd");                         // '$'
  fill(13, w / 2 - 1, 0, w / 2 + 1, h);
  return strip;
}

TEST(Golden, JackpotMeterAtTwoAmounts) {
  RenderRoom r;
  WriteBmp24("face.bmp", PatternPicture(160, 40, [](int x, int y) {
               const bool border = x < 3 || y < 3 || x >= 157 || y >= 37;
               return border ? 0xC0A040u : 0x202838u;
             }));
  // Over the 64 columns x * 0.098 runs through about 6.27, nearly one full turn of the sine, so
  // the left and right edges almost meet when the pattern scrolls round.
  WriteBmp24("pattern.bmp", PatternPicture(64, 40, [](int x, int y) {
               // Through int: a negative double converted to unsigned is undefined (wasm saturates it at 0).
               const auto r = static_cast<std::uint32_t>(128 + static_cast<int>(127 * std::sin(x * 0.098)));
               const auto g = static_cast<std::uint32_t>(128 + static_cast<int>(127 * std::sin(x * 0.098 + 2.1)));
               // The swings of 127 and 100 around 128 keep each channel between 1 and 255, so no
               // channel carries into its neighbour when they are joined.
               const auto b = static_cast<std::uint32_t>(128 + static_cast<int>(100 * std::sin(y * 0.3)));
               return (r << 16) | (g << 8) | b;
             }));
  WriteBmp24("strip.bmp", GlyphStrip(16, 32, 0xFFFFFF));
  // The same shapes in a darker grey, for the meter's second strip.
  WriteBmp24("strip2.bmp", GlyphStrip(16, 32, 0x909090));
  CJackpotMeter meter("face.bmp", "pattern.bmp", "strip.bmp", "strip2.bmp", "0123456789 ,.$", {16, 8, 8, 16}, 1, 3,
                      "\\012$000,000", 0, r.h.card.get(), r.h.viewport.get());
  ASSERT_EQ(meter.ready, 1);
  // The strip is 448 rows high and holds 14 glyphs, which gives 32 rows for each.
  ASSERT_EQ(meter.GlyphHeight(), 32);
  // The corners go round the edge of the panel. Its left side lies at depth 4 and its right side
  // at 5, so the picture also covers the perspective.
  const std::vector<Vec3> panel = {{-2.0f, 0.5f, 4.0f}, {2.0f, 0.7f, 5.0f}, {2.0f, -0.7f, 5.0f}, {-2.0f, -0.5f, 4.0f}};
  CGyViewport& vp = *r.h.viewport;
  SetCamera(vp);

  struct Shot {
    std::int32_t amount, roll, scroll;
    const char* file;
  } shots[] = {{12, 0, 0, "meter_12.png"}, {98765, 12, 40, "meter_98765.png"}};
  for (const Shot& s : shots) {
    // Amount, roll and scroll are set directly and Tick is never called, so the picture does not
    // depend on how the meter would have counted there.
    meter.shown = meter.target = s.amount;
    meter.roll = s.roll;
    meter.scroll = s.scroll;
    // Clears the previous shot, as both are drawn into the same viewport.
    vp.FillRectangle(0x101010);
    zel::render::DrawJackpotMeter(&vp, meter, panel);
    EXPECT_TRUE(MatchesGolden(Crop(*vp.Bitmap(), {20, 120, 710, 345}), s.file)) << s.file;
  }
}

TEST(Golden, OpenTableDialog) {
  RenderRoom r;
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  Room& room = r.room;
  CGyCard* card = r.h.card.get();
  // The number of frames must agree with the columns of the picture: 3 for the buttons, 2 for the
  // dealers, 1 for the plain panels.
  auto sprite = [&](const std::string& name, const Picture& picture, int frames) {
    const std::unique_ptr<CDib> dib = MakeDib(name + ".bmp", picture);
    auto s = std::make_unique<CGyMultiSprite>(card);
    s->CreateFromDib(*dib, frames, 1, frames, 2);
    s->SetLabel(name);
    return s;
  };
  room.tabSeatSelection =
      sprite("tab", PatternPicture(360, 28, [](int x, int) { return x < 120 ? 0x7A4A20u : 0x4A2A10u; }), 1);
  room.tabBackground = sprite(
      "panel",
      PatternPicture(360, 240, [](int x, int y) { return (x < 4 || y >= 236 || x >= 356) ? 0xA07030u : 0x2A3A5Au; }),
      1);
  room.idleDealerInDialog = sprite("didle", GridPicture(24, 48, 2, 1, {0x806040, 0x908050}), 2);
  room.playingDealerInDialog = sprite("dplay", GridPicture(24, 48, 2, 1, {0xD04040, 0xE06060}), 2);
  for (int i = 0; i < 3; ++i) {
    room.dialogButtons[i] =
        sprite("button" + std::to_string(i), GridPicture(90, 26, 3, 1, {0x305030, 0x50A050, 0x70F070}), 3);
  }
  for (int i = 1; i <= 2; ++i) {
    RoomCharacter ch;
    ch.dialogSprite =
        sprite("dchar" + std::to_string(i), GridPicture(20, 36, 2, 1, {i == 1 ? 0x3060E0u : 0xE0A030u, 0xF0F0F0u}), 2);
    room.characters.push_back(std::move(ch));
  }
  room.dialogGeometry = DialogGeometry{220, 60, 88, 0, 15, 240, 115, 40, 20};

  room.dialogLayouts.resize(1);
  TableDialogLayout& l = room.dialogLayouts[0];
  // The range includes table 3007, which the dialog opens, so this layout is the one in use.
  l.firstTableId = 3000;
  l.lastTableId = 3999;
  l.seatCount = 5;
  l.dealerFrame = 1;
  l.dealerPos = {168, 50};
  const DialogPoint chars[5] = {{60, 120}, {110, 150}, {170, 160}, {230, 150}, {280, 120}};
  const DialogPoint names[5] = {{50, 170}, {120, 200}, {180, 210}, {240, 200}, {310, 170}};
  const int aligns[5] = {0, 1, 1, 1, 2};
  // The seat frames alternate 0, 1, 0, 1, 0, so both frames of the dialog pictures have a use.
  for (int k = 0; k < 5; ++k) {
    l.characterPos[k] = chars[k];
    l.namePos[k] = names[k];
    l.nameAlign[k] = aligns[k];
    l.seatFrames[k] = k % 2;
  }
  l.tableNoTextPos = {140, 6};
  l.text2Pos = {200, 40};
  l.text3Pos = {200, 56};
  l.tableSprite = sprite("dtable", GridPicture(280, 120, 2, 1, {0x206030, 0x30A048}), 2);
  r.state.dialog = zel::render::DialogState::Open;
  r.state.dialogTable = 3007;
  // Opens the dialog with button 0 held down, so the picture shows a button in a state other than
  // its resting one.
  r.state.hoverIndex = 0;
  r.state.button = zel::render::ButtonState::Pressed;
  const char* users[5] = {"Alice", "", "Bob", "Carol", "Dmitri"};
  // Seat 2 has the value -1 and no name, and seat 4 has a name with the value 0, so the picture
  // covers both beside the seats with positive values.
  const std::int32_t values[5] = {1, -1, 2, 0, 2};
  for (int k = 0; k < 5; ++k) {
    RoomSeat s;
    s.tableId = 3007;
    s.seatNo = k + 1;
    s.value = values[k];
    s.userName = users[k];
    room.seats.push_back(s);
  }

  // A whole frame in its drawing unit, over a room background.
  const std::unique_ptr<CDib> floor = MakeDib("floor.bmp", Floor(800, 465));
  // The viewport is given the address of this sprite, so it has to live until the frame has been
  // drawn.
  CGySprite background(card);
  background.CreateFromDib(*floor, 3);
  r.h.viewport->SetBackground(GyPoint{0, 0}, &background, nullptr, false);
  // Only the open table gets these amounts, and another id gets a default TableAmounts.
  r.DrawFrame([](std::int32_t tableId) {
    return tableId == 3007 ? zel::render::TableAmounts{250, 10000} : zel::render::TableAmounts{};
  });
  // The cut is 380 by 290 pixels, 20 wider than the 360-pixel panel, so a little of the floor
  // around the dialog is compared too.
  EXPECT_TRUE(MatchesGolden(Crop(r.h.viewport->PresentedImage(), {210, 50, 590, 340}), "dialog_open.png"));
}

TEST(Golden, RestingPicture) {
  LobbyHarness h;
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  // Something drawn over the background, frozen with it: an idle dealer.
  WriteFile("scripts/room.dsc",
            "sprite Background : floor.bmp;\n"
            "const Alpha : 128;\n"
            "sprite IdleDealer : dealer.bmp;\n"
            "const Tables : T;\n"
            "const T : 1001, Hit, Size, 0, DealerAt;\n"
            "vect2 DealerAt : at (370, 300);\n");
  // The script names these two pictures, so they are written before InitGame loads the room.
  WriteBmp24("floor.bmp", Floor(800, 465));
  WriteBmp24("dealer.bmp", SolidPicture(60, 90, 0xE0C080));
  h.InitGame(1);
  // Checks what was read from the script first, so a script that failed to load is reported as
  // such and not as a picture that does not match.
  ASSERT_EQ(h.ctrl->room().alpha, 128);
  ASSERT_EQ(h.ctrl->room().tables.size(), 1u);
  ASSERT_NE(h.ctrl->room().idleDealer, nullptr);
  ASSERT_GE(h.Pump(), 1);
  h.InitGame(0);
  const GyBitmap& image = h.viewport->PresentedImage();
  EXPECT_TRUE(MatchesGolden(image, "resting.png"));
}

TEST(GoldenCompare, ToleratesSmallDifferencesOnFewPixels) {
  GyBitmap a(100, 10);
  std::fill(a.pixels.begin(), a.pixels.end(), 0xFF405060u);
  GyBitmap b = a;
  // The colour 405060 becomes 485868, without a carry between channels. A difference of exactly 8
  // still counts as equal.
  for (auto& p : b.pixels) p += 0x080808;  // 8 per channel everywhere: equal
  EXPECT_TRUE(ImagesMatch(a, b, {}));
  b = a;
  // Five of 1000 pixels leave 995 matching, exactly the required share of 0.995, so the limit
  // itself passes. The sixth pixel below leaves 994 and fails.
  for (int i = 0; i < 5; ++i) b.pixels[i] = 0xFFFFFFFFu;  // 0.5 % far off: still equal
  EXPECT_TRUE(ImagesMatch(a, b, {}));
  b.pixels[5] = 0xFFFFFFFFu;  // 0.6 %
  EXPECT_FALSE(ImagesMatch(a, b, {}));
  b = a;
  // Only red differs, but by 9 and in every pixel. One channel over the limit is enough to make a
  // pixel unequal.
  for (auto& p : b.pixels) p += 0x090000;  // 9 in one channel
  EXPECT_FALSE(ImagesMatch(a, b, {}));
  // Both images have 1000 pixels, so comparing the pixel counts would not tell them apart. Width
  // and height must agree.
  EXPECT_FALSE(ImagesMatch(a, GyBitmap(10, 100), {}));
}

}  // namespace
