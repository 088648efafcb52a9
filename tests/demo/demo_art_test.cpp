// The demo casino's art against what the lobby draws over it. The lobby draws
// a meter's digit windows over its whole panel, so the demo paints each
// meter's frame on the wall around the panel and keeps the face plain where
// the windows are. Whatever a meter shows (rolling digits, scrolled pattern),
// every pixel the lobby draws for it falls inside the frame's opening, and no
// window shows over the face's name or over anything else bright on the face.
// And the frames of the dealers' pictures keep to themselves: what one frame
// holds (a card being dealt) never shows at the edge of its neighbour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "demo/generator/scenery.h"
#include "demo/generator/script_places.h"
#include "render/jackpot_meter_draw.h"
#include "room/room.h"
#include "tests/common/lobby_harness.h"

using zel::CDib;
using zel::CJackpotMeter;
using zel::GyBitmap;
using zel::Room;
using zel::RoomSeat;
using zel::RoomTable;
using zel::TableDialogLayout;

using namespace zel::test;

namespace {

// Whether (x, y) lies in the convex quad `q` (corners in order, either way round).
bool Inside(const std::array<demo::Pt, 4>& q, double x, double y) {
  int left = 0, right = 0;
  for (int k = 0; k < 4; ++k) {
    const demo::Pt& a = q[k];
    const demo::Pt& b = q[(k + 1) % 4];
    const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    if (cross > 0) ++left;
    if (cross < 0) ++right;
  }
  return left == 0 || right == 0;
}

// The brightest channel of a premultiplied pixel.
int Brightness(std::uint32_t argb) { return std::max({(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF}); }

TEST(DemoMeters, DrawInsideTheFramesOnTheWallsOfBothRooms) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ZEL_DEMO_DIR) / "scripts" / "room.dsc"))
      << "demo casino not generated in " << ZEL_DEMO_DIR;
  InDirectory demoRoot(ZEL_DEMO_DIR);
  for (const char* script : {"scripts\\room.dsc", "scripts\\salon.dsc"}) {
    SCOPED_TRACE(script);
    LobbyHarness h(LobbyOptions{.tempDir = false, .createControl = false});
    zel::room::RoomDevices devices;
    devices.card = h.card.get();
    devices.viewport = h.viewport.get();
    devices.logDiagnostics = false;
    const Room room = zel::room::LoadRoom(script, devices);
    demo::RoomPanels panels;
    std::string error;
    ASSERT_TRUE(demo::ReadRoomPanels(script, panels, error)) << error;
    ASSERT_EQ(panels.panels.size(), room.jackpots.size());
    ASSERT_FALSE(room.jackpots.empty());

    GyBitmap& target = *h.viewport->Bitmap();
    constexpr std::uint32_t kUntouched = 0xFF102030;
    // The face's glass is dark; its name and any frame drawn on it are not.
    constexpr int kBrightOnFace = 0x60;
    for (std::size_t i = 0; i < room.jackpots.size(); ++i) {
      SCOPED_TRACE("meter " + std::to_string(i));
      CJackpotMeter& meter = *room.jackpots[i].meter;
      ASSERT_EQ(meter.ready, 1);
      const std::array<demo::Pt, 4> opening = panels.Outline(
          panels.panels[i], demo::kMeterFrameOpening, meter.faceTexture->GetWidth(), meter.faceTexture->GetHeight());
      const int cell = meter.GlyphHeight();
      const int period = meter.patternSprite->GetWidth();
      // At rest, every digit rolling half way (the rolling digits reach the
      // panel's top and bottom edges), and nearly a whole cell on.
      const struct {
        std::int32_t shown, roll, scroll;
      } states[] = {{0, 0, 0}, {1999999, cell / 2, period / 3}, {87999, cell - 1, period - 1}};
      for (const auto& state : states) {
        meter.shown = meter.target = state.shown;
        meter.roll = state.roll;
        meter.scroll = state.scroll;
        std::fill(target.pixels.begin(), target.pixels.end(), kUntouched);
        zel::render::DrawJackpotMeter(h.viewport.get(), meter, room.jackpots[i].corners);
        int drawn = 0, outside = 0;
        for (int y = 0; y < target.height; ++y) {
          for (int x = 0; x < target.width; ++x) {
            if (target.At(x, y) == kUntouched) continue;
            ++drawn;
            if (!Inside(opening, x + 0.5, y + 0.5)) {
              if (++outside <= 3) ADD_FAILURE() << "drawn at (" << x << ", " << y << "), outside the frame";
            }
          }
        }
        EXPECT_GT(drawn, 1000) << "shown " << state.shown;
        EXPECT_EQ(outside, 0) << "shown " << state.shown;

        // The windows are the top `cell` rows of the work texture, stretched
        // over the face's height.
        const GyBitmap& windows = *meter.workTexture->Bitmap();
        const GyBitmap& face = *meter.faceTexture->Bitmap();
        int open = 0, overBright = 0;
        for (int y = 0; y < cell; ++y) {
          for (int x = 0; x < windows.width; ++x) {
            if ((windows.At(x, y) >> 24) == 0) continue;
            ++open;
            const int faceY = std::min(face.height - 1, y * face.height / cell);
            if (Brightness(face.At(x, faceY)) >= kBrightOnFace && ++overBright <= 3) {
              ADD_FAILURE() << "a window at (" << x << ", " << y << ") covers a bright part of the face";
            }
          }
        }
        EXPECT_GT(open, 0) << "shown " << state.shown;
      }
    }
  }
}

// Each table's dialog shows that table: a chair for each of its seats on the
// floor (no more), and the dealer it has there. The felt colour is in each
// layout's own picture.
TEST(DemoDialogs, ShowTheTablesSeatsAndDealer) {
  InDirectory demoRoot(ZEL_DEMO_DIR);
  int checked = 0;
  for (const char* script : {"scripts\\room.dsc", "scripts\\salon.dsc"}) {
    SCOPED_TRACE(script);
    zel::room::RoomDevices devices;
    devices.logDiagnostics = false;
    const Room room = zel::room::LoadRoom(script, devices);
    for (const RoomTable& table : room.tables) {
      const auto seats = std::count_if(room.seats.begin(), room.seats.end(),
                                       [&table](const RoomSeat& seat) { return seat.tableId == table.id; });
      if (seats == 0) continue;
      SCOPED_TRACE(table.id);
      const auto layout = std::find_if(room.dialogLayouts.begin(), room.dialogLayouts.end(),
                                       [&table](const TableDialogLayout& l) { return l.Covers(table.id); });
      if (layout == room.dialogLayouts.end()) continue;  // a table started at once (roulette)
      EXPECT_EQ(layout->seatCount, seats);
      EXPECT_EQ(layout->dealerFrame, table.dealerFrame);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 4);  // two blackjack tables on the floor, two poker tables in the salon
}

TEST(DemoDealers, EachFrameKeepsClearOfItsEdges) {
  InDirectory demoRoot(ZEL_DEMO_DIR);
  for (const char* file : {"pics/dealer_idle.bmp", "pics/dealer_playing.bmp", "pics/dealer_idle_dialog.bmp",
                           "pics/dealer_playing_dialog.bmp"}) {
    SCOPED_TRACE(file);
    CDib picture;
    ASSERT_TRUE(picture.Create(file));
    const int frames = 2, w = picture.GetWidth() / frames;
    for (int f = 0; f < frames; ++f) {
      for (const int x : {f * w, f * w + w - 1}) {
        int lit = 0;
        for (int y = 0; y < picture.GetHeight(); ++y) {
          if ((picture.Pixels()[y * picture.GetWidth() + x] & 0xFFFFFF) != 0) ++lit;
        }
        EXPECT_EQ(lit, 0) << "column " << x << " of frame " << f;
      }
    }
  }
}

}  // namespace
