// Pointer handling states the session trace does not show: navigator hover
// values, the popup's registration with the card, what suppresses the
// indication, and the guards of every handler.
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

class PointerTest : public InteractionTest {
 protected:
  // The arrow leads back to this room, so the room is still there after it is followed.
  void WriteRoom() override {
    WriteBmp24("arrow.bmp", SolidPicture(20, 20, 0x00FF00));
    WriteFile("scripts/room.dsc", R"(
const Games : G1;
const G1 : 1, Slots, Machine;
const Tables : T1;
const T1 : 1001, At, Box, 0, "Roulette";
vect2 At : at (100, 100);
vect2 Box : at (50, 40);
const Navigators : N1;
const N1 : NavAt, Arrow, "scripts\room.dsc";
vect2 NavAt : at (160, 100);
sprite Arrow : arrow.bmp;
)");
  }
  zel::win::Window& Popup() { return *Ctrl().indicator().Window(); }
  bool Pending() { return h.win.TimerRunning(Popup(), kTimerIndicator); }
};

TEST_F(PointerTest, NavigatorHoverFollowsMovesAndPresses) {
  ASSERT_EQ(TheRoom().navigators.size(), 1u);
  const RoomNavigator& n = TheRoom().navigators[0];
  Move(165, 105);
  EXPECT_EQ(n.hover, NavigatorHover::Pointed);
  EXPECT_EQ(PostedPaints(), 1);
  Down(165, 105);
  EXPECT_EQ(n.hover, NavigatorHover::Pressed);
  h.winEvents.clear();
  Move(400, 400);  // off it: reset without a repaint
  EXPECT_EQ(n.hover, NavigatorHover::None);
  EXPECT_EQ(PostedPaints(), 0);
  Down(400, 400);  // a press on nothing requests nothing
  EXPECT_EQ(PostedPaints(), 0);
}

TEST_F(PointerTest, TableIndicationIsRegisteredAndSurvivesAMoveOntoAnArrow) {
  Move(150, 140);                            // bottom-right corner of the table
  EXPECT_EQ(Popup().GetText(), "Roulette");  // no info answer: the label alone
  EXPECT_TRUE(h.card->HasWindow(&Popup()));
  EXPECT_TRUE(Pending());
  h.Advance(250);
  EXPECT_TRUE(Popup().IsVisible());
  Move(170, 110);  // straight onto the arrow
  EXPECT_TRUE(Popup().IsVisible());
  Move(400, 400);
  EXPECT_FALSE(Popup().IsVisible());
  EXPECT_FALSE(h.card->HasWindow(&Popup()));
  ASSERT_EQ(h.comm->CallsOf("GetTableInfo").size(), 1u);
  EXPECT_EQ(h.comm->CallsOf("GetTableInfo")[0].args[0], "1001");
}

TEST_F(PointerTest, IndicationNeedsAnActiveLobbyAndWindow) {
  Send(zel::LobbyMsgSuspend, 1);
  Move(120, 120);
  EXPECT_FALSE(Pending());
  Send(zel::LobbyMsgSuspend, 0);
  h.win.DeliverActivate(*h.Window(), 0);
  Move(120, 120);
  EXPECT_FALSE(Pending());
  EXPECT_EQ(h.comm->CallsOf("GetTableInfo").size(), 2u);  // still asked
  h.win.DeliverActivate(*h.Window(), 1);
  Move(120, 120);
  EXPECT_TRUE(Pending());
}

TEST_F(PointerTest, RestingLobbyAndLockIgnoreThePointer) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "resting" : "locked");
    if (pass == 0) h.InitGame(0);
    if (pass == 1) {
      h.InitGame(1);
      Up(170, 110);  // follows the arrow: locked for 300 ms
      ASSERT_TRUE(Ctrl().interaction().navLock);
    }
    h.win.SetCursor(zel::win::Cursor::Wait);
    h.winEvents.clear();
    h.comm->calls.clear();
    Move(120, 120);
    Down(170, 110);
    Up(120, 120);
    EXPECT_TRUE(h.comm->calls.empty());
    EXPECT_EQ(PostedPaints(), 0);
    EXPECT_EQ(h.win.CurrentCursor(), zel::win::Cursor::Wait);
    EXPECT_FALSE(Ctrl().interaction().DialogOpen());
    EXPECT_TRUE(h.events.events.empty() || h.events.events.back().rfind("StartGame", 0) != 0);
  }
}

TEST(HitSeat, IncludesLeftAndTopEdgesOnly) {
  DialogGeometry geometry;
  geometry.dialogX = 100;
  geometry.dialogY = 50;
  TableDialogLayout layout;
  layout.seatCount = 2;
  layout.seatHitPos[0] = {10, 10};
  layout.seatHitPos[1] = {20, 10};  // overlaps seat 1 from x 120 to 129: the first wins
  layout.seatHitSize = {20, 10};
  struct Case {
    int x, y, seat;
  };
  const Case cases[] = {{110, 60, 1},  {129, 69, 1},  {125, 60, 1},  {130, 60, 2}, {139, 60, 2},
                        {140, 60, -1}, {110, 70, -1}, {109, 60, -1}, {110, 59, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(layout.HitSeat(geometry, c.x, c.y), c.seat);
  }
  layout.seatCount = 99;  // more than the layout holds: only its seven areas are tested
  EXPECT_EQ(layout.HitSeat(geometry, 110, 60), 1);
  layout.seatCount = -3;
  EXPECT_EQ(layout.HitSeat(geometry, 110, 60), -1);
}

}  // namespace
}  // namespace zel::test
