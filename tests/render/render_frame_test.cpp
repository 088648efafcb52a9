// The frame renderer: what is drawn, with which frame, in which order; and the
// control's own part of a frame: its drawing unit and the host's first paint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/render/render_fixture.h"

using zel::CGyCard;
using zel::CGyViewport;
using zel::CZELCtrl;
using zel::GyCall;
using zel::GyRect;
using zel::GyUnit;
using zel::NavigatorHover;
using zel::Room;
using zel::RoomSeat;
using zel::RoomTable;

using namespace zel::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

RoomTable Table(std::int32_t id, std::int32_t dealerFrame, std::int32_t hitY, std::int32_t depth, int dealerX = 10,
                int dealerY = 20) {
  RoomTable t;
  t.id = id;
  t.dealerFrame = dealerFrame;
  t.hitY = hitY;
  t.depth = depth;
  t.dealerX = dealerX;
  t.dealerY = dealerY;
  return t;
}

RoomSeat Seat(std::int32_t tableId, std::int32_t value, std::int32_t y, std::int32_t depth, int x = 100,
              std::int32_t frame = 1) {
  RoomSeat s;
  s.tableId = tableId;
  s.seatNo = 1;
  s.value = value;
  s.x = x;
  s.y = y;
  s.width = 30;
  s.height = 40;
  s.depth = depth;
  s.frame = frame;
  return s;
}

// Render calls on sprites (not the viewport's own), as "label(args)".
std::vector<std::string> SpriteRenders(const GyCallLog& log) {
  std::vector<std::string> lines;
  for (const GyCall& call : log.calls) {
    if (call.op == "Render" && call.kind != "viewport") {
      std::string line = call.label + "(";
      for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
      lines.push_back(line + ")");
    }
  }
  return lines;
}

class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r.room.idleDealer = MakeSprite(r.h.card.get(), "idle", 8, 8, {0x112233}, 2);
    r.room.playingDealer = MakeSprite(r.h.card.get(), "playing", 8, 8, {0x445566}, 2);
    r.AddCharacters(2);
  }
  // The sprites drawn in one frame.
  std::vector<std::string> Frame() {
    r.ClearCalls();
    r.DrawFrame();
    return SpriteRenders(r.h.gyCalls);
  }
  // The frame each sprite was set to before being drawn: "label:frame".
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const GyCall& call : r.h.gyCalls.calls) {
      if (call.op == "SetState" && !call.args.empty()) {
        states.push_back(call.label + ":" + std::to_string(call.args[0]));
      }
    }
    return states;
  }
  RenderRoom r;
};

TEST_F(RenderFrameTest, EqualDepthAndYKeepDealersFirstThenTableAndSeatOrder) {
  r.room.tables = {Table(1001, 0, 200, 0, 1, 1), Table(1002, 1, 200, 0, 2, 2)};
  r.room.seats = {Seat(1001, 1, 200, 0, 100), Seat(1002, 2, 200, 0, 200), Seat(1001, 2, 200, 0, 300)};
  EXPECT_THAT(Frame(), ElementsAre("playing(1,1)", "playing(2,2)", "char1(100,200,130,240)", "char2(200,200,230,240)",
                                   "char2(300,200,330,240)"));
}

TEST_F(RenderFrameTest, SortsByDepthThenYWithDefaultDepthFirst) {
  r.room.tables = {Table(1001, 0, 50, 1, 1, 1), Table(1002, 0, 300, -1, 2, 2)};
  r.room.seats = {Seat(1001, 1, 10, 0, 100), Seat(1001, 1, 400, -1, 200), Seat(1003, 1, 5, 1, 300)};
  // depth -1: table 1002 (y 300), seat at y 400; depth 0: seat y 10; depth 1: seat y 5, table 1001 (y 50).
  EXPECT_THAT(Frame(), ElementsAre("idle(2,2)", "char1(200,400,230,440)", "char1(100,10,130,50)", "char1(300,5,330,45)",
                                   "playing(1,1)"));
}

TEST_F(RenderFrameTest, SeatValuesPickTheCharacter) {
  struct Case {
    std::int32_t value;
    const char* drawn;  // null: nothing drawn
  } cases[] = {{0, "char1"}, {1, "char1"}, {2, "char2"}, {3, "char1"}, {1000000, "char1"}, {-1, nullptr}};
  for (const Case& k : cases) {
    r.room.seats = {Seat(1001, k.value, 10, 0, 100, 1)};
    const auto frame = Frame();
    if (k.drawn == nullptr) {
      EXPECT_THAT(frame, IsEmpty()) << "value " << k.value;
    } else {
      EXPECT_THAT(frame, ElementsAre(std::string(k.drawn) + "(100,10,130,50)")) << "value " << k.value;
      EXPECT_THAT(States(), ElementsAre(std::string(k.drawn) + ":1")) << "value " << k.value;
    }
  }
}

TEST_F(RenderFrameTest, WithoutCharactersOccupiedSeatsDrawNothing) {
  r.room.characters.clear();
  r.room.seats = {Seat(1001, 1, 10, 0)};
  EXPECT_THAT(Frame(), IsEmpty());
  // A character number past this room's characters must not index past them.
  r.AddCharacters(1);
  r.room.seats = {Seat(1001, 3, 10, 0)};
  EXPECT_THAT(Frame(), ElementsAre("char1(100,10,130,50)"));
}

TEST_F(RenderFrameTest, DealerFollowsOccupancy) {
  r.room.tables = {Table(1001, 1, 0, 0, 5, 6)};
  r.room.seats = {Seat(1001, -1, 10, 0), Seat(1002, 1, 10, 0)};
  EXPECT_THAT(Frame(), ElementsAre("idle(5,6)", "char1(100,10,130,50)"));
  EXPECT_THAT(States(), ElementsAre("idle:1", "char1:1"));

  r.room.seats[0].value = 0;
  EXPECT_THAT(Frame(), ElementsAre("playing(5,6)", "char1(100,10,130,50)", "char1(100,10,130,50)"));

  // A frame of 1000 or more lifts the key of an occupied table among the idle ones.
  r.room.tables[0].dealerFrame = 1000;
  EXPECT_THAT(Frame(), ElementsAre("idle(5,6)", "char1(100,10,130,50)", "char1(100,10,130,50)"));
  EXPECT_EQ(States().front(), "idle:1000");
}

TEST_F(RenderFrameTest, TablesWithoutDealerOrDealerPictureDrawNoDealer) {
  r.room.tables = {Table(1001, -1, 0, 0), Table(1002, 0, 0, 0)};
  r.room.seats = {Seat(1001, 1, 10, 0)};
  r.room.idleDealer.reset();
  EXPECT_THAT(Frame(), ElementsAre("char1(100,10,130,50)"));
}

TEST_F(RenderFrameTest, LayersAnimationsNavigatorsMetersAndDialogOverTheRoom) {
  CGyCard* card = r.h.card.get();
  Room& room = r.room;
  room.tables = {Table(1001, 0, 0, 5)};
  room.seats = {Seat(1001, 1, 900, 9)};

  room.animations.resize(4);
  room.animations[0].sprite = MakeSprite(card, "anim", 8, 8, {0x10, 0x20, 0x30}, 3);
  room.animations[0].steps = {{2, 100}, {1, 100}};
  room.animations[0].step = 1;
  room.animations[0].x = 40;
  room.animations[0].y = 41;
  room.animations[1].sprite = MakeSprite(card, "nosteps", 8, 8, {0x10});  // no steps: skipped
  room.animations[2].steps = {{0, 100}};                                  // no picture: skipped
  room.animations[3].sprite = MakeSprite(card, "badstep", 8, 8, {0x10, 0x20}, 2);
  room.animations[3].steps = {{1, 100}};
  room.animations[3].step = 7;  // out of range: the first step's frame

  room.navigators.resize(2);
  room.navigators[0].sprite = MakeSprite(card, "nav", 8, 8, {0x1, 0x2, 0x3}, 3);
  room.navigators[0].hover = NavigatorHover::Pressed;
  room.navigators[0].x = 70;
  room.navigators[0].y = 71;  // navigators[1] has no picture

  r.state.dialog = zel::render::DialogState::Open;
  room.tabBackground = MakeSprite(card, "tabback", 8, 8, {0x99});
  room.dialogGeometry.dialogX = 300;
  room.dialogGeometry.tabBottom = 150;

  EXPECT_THAT(Frame(), ElementsAre("playing(10,20)", "char1(100,900,130,940)", "anim(40,41)", "badstep(0,0)",
                                   "nav(70,71)", "tabback(300,150)"));
  EXPECT_THAT(States(), ElementsAre("playing:0", "char1:1", "anim:1", "badstep:1", "nav:2"));

  // Closed, the dialog is not drawn.
  r.state.dialog = zel::render::DialogState::Closed;
  EXPECT_THAT(Frame(),
              ElementsAre("playing(10,20)", "char1(100,900,130,940)", "anim(40,41)", "badstep(0,0)", "nav(70,71)"));
}

TEST_F(RenderFrameTest, NothingDrawnWithoutAViewport) {
  r.room.tables = {Table(1001, 0, 0, 0)};
  r.room.seats = {Seat(1001, 1, 10, 0)};
  r.state.dialog = zel::render::DialogState::Open;
  r.ClearCalls();
  zel::render::DrawRoom(nullptr, r.room, r.state, {});
  EXPECT_THAT(r.AllCalls(), IsEmpty());
}

// --- the control's part: its unit on the host's viewport ---------------------

// A room whose frame draws one idle dealer, labelled by its file.
void WriteDealerRoom() {
  WriteFile("scripts/room.dsc",
            "sprite IdleDealer : dealer.bmp;\n"
            "const Tables : T;\n"
            "const T : 1001, Hit, Size, 0, DealerAt;\n"
            "vect2 DealerAt : at (10, 20);\n");
  WriteBmp24("dealer.bmp", SolidPicture(8, 8, 0x112233));
}

TEST(ControlFrame, NothingDrawnWhileRestingOrWithoutContext) {
  {
    LobbyHarness h;
    WriteDealerRoom();
    h.InitGame(1);
    ASSERT_EQ(h.ctrl->room().tables.size(), 1u);
    h.InitGame(0);  // resting before any frame was drawn
    const std::uint64_t sent = h.win.SentCount();
    h.gyCalls.calls.clear();
    h.ctrl->RenderFrame();
    h.Pump();  // the repaints the lobby asked for draw nothing either
    EXPECT_THAT(h.gyCalls.Lines(), IsEmpty());
    EXPECT_EQ(h.ctrl->frameUnit(), nullptr);
    EXPECT_EQ(h.win.SentCount(), sent);
  }
  {
    LobbyHarness h;
    WriteDealerRoom();
    h.ctrl->InitGame(1, nullptr);  // a game, but no context adopted
    ASSERT_EQ(h.ctrl->game(), 1);
    ASSERT_EQ(h.ctrl->host(), nullptr);
    h.gyCalls.calls.clear();
    h.ctrl->RenderFrame();
    EXPECT_THAT(h.gyCalls.Lines(), IsEmpty());
    EXPECT_EQ(h.ctrl->frameUnit(), nullptr);
    EXPECT_EQ(h.win.SentCount(), 0u);
  }
}

TEST(ControlFrame, OwnUnitIsCreatedOnceAfterASynchronousHostPaint) {
  LobbyHarness h;
  WriteDealerRoom();
  h.InitGame(1);
  CZELCtrl& c = *h.ctrl;
  // The host's paint may come back into the control's drawing; that must not
  // start a second set-up.
  int hostPaints = 0;
  h.win.SetParentPaintHandler([&](zel::win::Window&) {
    ++hostPaints;
    c.RenderFrame();
  });
  const std::uint64_t sent = h.win.SentCount();
  h.gyCalls.calls.clear();
  c.RenderFrame();
  EXPECT_EQ(hostPaints, 1);
  EXPECT_EQ(h.win.SentCount(), sent + 1);
  ASSERT_NE(c.frameUnit(), nullptr);
  EXPECT_THAT(CallsOf(h.gyCalls, "CreateUnit", "viewport"), ElementsAre(".CreateUnit(0,0,800,460)"));
  EXPECT_THAT(CallsOf(h.gyCalls, "BeginUnit", "viewport"), ElementsAre(".BeginUnit(3,1)"));
  EXPECT_THAT(SpriteRenders(h.gyCalls), ElementsAre("dealer.bmp(10,20)"));
  EXPECT_THAT(CallsOf(h.gyCalls, "EndUnit", "viewport"), ElementsAre(".EndUnit()"));

  // The next frame reuses the unit; with nothing changed it draws nothing.
  const GyUnit* const unit = c.frameUnit();
  c.RenderFrame();
  EXPECT_EQ(c.frameUnit(), unit);
  EXPECT_EQ(h.win.SentCount(), sent + 1);
  EXPECT_EQ(CallsOf(h.gyCalls, "CreateUnit", "viewport").size(), 1u);
  EXPECT_EQ(CallsOf(h.gyCalls, "BeginUnit", "viewport").size(), 1u);
  EXPECT_EQ(CallsOf(h.gyCalls, "EndUnit", "viewport").size(), 1u);
  EXPECT_EQ(SpriteRenders(h.gyCalls).size(), 1u);
  // Something drawn over the picture from outside: the unit is drawn again.
  h.viewport->FillRectangle(0x102030);
  c.RenderFrame();
  EXPECT_EQ(CallsOf(h.gyCalls, "CreateUnit", "viewport").size(), 1u);
  EXPECT_EQ(CallsOf(h.gyCalls, "BeginUnit", "viewport").size(), 2u);
  EXPECT_EQ(CallsOf(h.gyCalls, "EndUnit", "viewport").size(), 2u);
  EXPECT_EQ(SpriteRenders(h.gyCalls).size(), 2u);
  h.win.SetParentPaintHandler({});
}

TEST(ControlFrame, HostHoldingAUnitGetsTheDrawingDirectly) {
  LobbyHarness h;
  WriteDealerRoom();
  h.InitGame(1);
  CZELCtrl& c = *h.ctrl;
  CGyViewport& vp = *h.viewport;
  GyUnit* const hostUnit = vp.CreateUnit(GyRect{0, 0, 800, 465});
  vp.BeginUnit(hostUnit, 3, true);
  ASSERT_NE(vp.frameFlag, 0);
  // No unit of the lobby's own yet: nothing is drawn.
  h.gyCalls.calls.clear();
  c.RenderFrame();
  EXPECT_THAT(SpriteRenders(h.gyCalls), IsEmpty());
  EXPECT_EQ(c.frameUnit(), nullptr);
  vp.EndUnit();

  c.RenderFrame();  // creates the unit
  ASSERT_NE(c.frameUnit(), nullptr);
  vp.BeginUnit(hostUnit, 3, true);
  h.gyCalls.calls.clear();
  c.RenderFrame();
  EXPECT_THAT(SpriteRenders(h.gyCalls), ElementsAre("dealer.bmp(10,20)"));
  EXPECT_THAT(CallsOf(h.gyCalls, "BeginUnit", "viewport"), IsEmpty());
  EXPECT_THAT(CallsOf(h.gyCalls, "EndUnit", "viewport"), IsEmpty());
  EXPECT_NE(vp.frameFlag, 0);  // the host's unit stays open
  vp.EndUnit();
  vp.DeleteUnit(hostUnit);
}

}  // namespace
