// The hit-area overlay: outlines exactly where the pointer tests each area
// (table, navigator and button areas include their right and bottom edges,
// seat areas do not), a label in each, and nothing of it while it is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/hit_overlay.h"
#include "tests/render/render_fixture.h"

using zel::CGyCard;
using zel::DialogGeometry;
using zel::Room;
using zel::RoomNavigator;
using zel::RoomTable;
using zel::TableDialogLayout;

using namespace zel::test;
using zel::render::kOverlayButtonColour;
using zel::render::kOverlayNavigatorColour;
using zel::render::kOverlaySeatColour;
using zel::render::kOverlayTableColour;

namespace {

class HitOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Room& room = r.room;
    CGyCard* card = r.h.card.get();
    RoomTable table;
    table.id = 2001;
    table.hitX = 100;
    table.hitY = 50;
    table.hitWidth = 60;
    table.hitHeight = 40;
    room.tables.push_back(table);

    RoomNavigator navigator;
    navigator.x = 300;
    navigator.y = 200;
    navigator.target = "scripts\\salon.dsc";
    navigator.sprite = MakeSprite(card, "arrow", 20, 10, {0x101010, 0x202020, 0x303030}, 3);
    room.navigators.push_back(std::move(navigator));

    // Dialog at (400, 100); the buttons 16 x 8 from (10, 300) every 50 pixels.
    const char* buttons[] = {"alone", "watch", "floor"};
    for (int i = 0; i < 3; ++i) room.dialogButtons[i] = MakeSprite(card, buttons[i], 16, 8, {0x1, 0x2, 0x3}, 3);
    room.dialogGeometry = DialogGeometry{400, 100, 80, 0, 10, 300, 50, 5, 6};
    room.dialogLayouts.resize(1);
    TableDialogLayout& layout = room.dialogLayouts[0];
    layout.firstTableId = 2000;
    layout.lastTableId = 2999;
    layout.seatCount = 2;
    layout.seatHitPos[0] = {20, 30};
    layout.seatHitPos[1] = {120, 30};
    layout.seatHitSize = {40, 60};
    r.state.dialogTable = 2001;
  }

  std::uint32_t At(int x, int y) const { return r.h.PresentedRgb(x, y); }

  // How many pixels of the rectangle [x0, x1) x [y0, y1) have `colour`.
  int CountIn(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += At(x, y) == colour ? 1 : 0;
    }
    return n;
  }

  // Pixels of text drawn in `colour` (smoothed: any shade of it from a
  // quarter of its brightness up) in the rectangle.
  int TextIn(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t p = At(x, y);
        bool shade = p != 0;
        for (int shift : {0, 8, 16}) {
          const int have = static_cast<int>((p >> shift) & 0xFF);
          const int full = static_cast<int>((colour >> shift) & 0xFF);
          shade = shade && have <= full + 8 && (full < 0x80 || have * 4 >= full);
        }
        n += shade ? 1 : 0;
      }
    }
    return n;
  }

  RenderRoom r;
};

TEST_F(HitOverlayTest, OutlinesTheAreasThePointerTestsAndLabelsThem) {
  r.state.overlay = true;
  r.DrawFrame();
  std::vector<std::uint32_t> floor;  // the room's areas, with the dialog closed
  for (int y = 0; y < 465; ++y) {
    for (int x = 0; x < 800; ++x) floor.push_back(At(x, y));
  }
  r.state.dialog = zel::render::DialogState::Open;
  r.DrawFrame();
  const auto Floor = [&floor](int x, int y) {
    return floor[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
  };

  // Table 100..160 x 50..90, both edges included.
  struct Edge {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } edges[] = {
      {"table top-left", 100, 50, kOverlayTableColour},
      {"table top-right", 160, 50, kOverlayTableColour},
      {"table bottom-left", 100, 90, kOverlayTableColour},
      {"table bottom-right", 160, 90, kOverlayTableColour},
      {"table right edge", 160, 70, kOverlayTableColour},
      {"navigator corner", 300, 200, kOverlayNavigatorColour},
      {"navigator far corner", 320, 210, kOverlayNavigatorColour},
      {"seat 1 corner", 420, 130, kOverlaySeatColour},
      {"seat 1 last pixel", 459, 189, kOverlaySeatColour},
      {"seat 2 corner", 520, 130, kOverlaySeatColour},
      {"button 1 corner", 410, 400, kOverlayButtonColour},
      {"button 3 far corner", 526, 408, kOverlayButtonColour},
  };
  for (const Edge& e : edges) {
    const bool onFloor = e.colour == kOverlayTableColour || e.colour == kOverlayNavigatorColour;
    EXPECT_EQ(onFloor ? Floor(e.x, e.y) : At(e.x, e.y), e.colour) << e.what;
  }

  // Just outside the areas: no outline.
  EXPECT_NE(Floor(99, 50), kOverlayTableColour);
  EXPECT_NE(Floor(161, 70), kOverlayTableColour);
  EXPECT_NE(Floor(100, 91), kOverlayTableColour);
  EXPECT_NE(At(460, 150), kOverlaySeatColour);  // seat areas leave out their right edge
  EXPECT_NE(Floor(321, 205), kOverlayNavigatorColour);
  // The inside stays as drawn, apart from the label in the top-left corner.
  EXPECT_EQ(CountIn(110, 70, 158, 88, kOverlayTableColour), 0);
  // With the dialog open the room's areas take no click: none is outlined.
  EXPECT_EQ(CountIn(0, 0, 800, 465, kOverlayTableColour), 0);
  EXPECT_EQ(CountIn(0, 0, 800, 465, kOverlayNavigatorColour), 0);

  // Each label is text in the area's colour on black, inside its top-left corner.
  struct Labelled {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } labels[] = {{"seat number", 422, 132, kOverlaySeatColour}};
  for (const Labelled& l : labels) {
    EXPECT_GT(TextIn(l.x, l.y, l.x + 24, l.y + 12, l.colour), 3) << l.what;
    EXPECT_GT(CountIn(l.x, l.y, l.x + 24, l.y + 12, 0x000000), 3) << l.what;
  }
  r.state.dialog = zel::render::DialogState::Closed;
  r.DrawFrame();
  for (const Labelled& l : {Labelled{"table id", 102, 52, kOverlayTableColour},
                            Labelled{"navigator target", 302, 202, kOverlayNavigatorColour}}) {
    EXPECT_GT(TextIn(l.x, l.y, l.x + 24, l.y + 12, l.colour), 3) << l.what;
    EXPECT_GT(CountIn(l.x, l.y, l.x + 24, l.y + 12, 0x000000), 3) << l.what;
  }
}

// An arrow at the window's right edge: its label is moved left to be read
// whole, its text ending inside the window.
TEST_F(HitOverlayTest, ALabelAtTheWindowsEdgeStaysInside) {
  r.room.navigators[0].x = 785;
  r.room.navigators[0].y = 450;
  r.state.overlay = true;
  r.DrawFrame();
  // "scripts\\salon.dsc" is far wider than the 15 pixels left: it starts well left of the arrow.
  EXPECT_GT(TextIn(700, 440, 785, 465, kOverlayNavigatorColour), 20);
  EXPECT_GT(CountIn(700, 440, 785, 465, 0x000000), 20);
}

TEST_F(HitOverlayTest, OffDrawsNothingAndAClosedDialogShowsOnlyTheFloorAreas) {
  r.DrawFrame();
  EXPECT_EQ(CountIn(0, 0, 800, 460, kOverlayTableColour), 0);
  EXPECT_EQ(CountIn(0, 0, 800, 460, kOverlayNavigatorColour), 0);

  r.state.overlay = true;
  r.DrawFrame();  // dialog closed
  EXPECT_EQ(At(100, 50), kOverlayTableColour);
  EXPECT_EQ(At(300, 200), kOverlayNavigatorColour);
  EXPECT_EQ(CountIn(0, 0, 800, 460, kOverlaySeatColour), 0);
  EXPECT_EQ(CountIn(0, 0, 800, 460, kOverlayButtonColour), 0);
}

}  // namespace
