// The frame renderer: what is drawn, with which frame, in which order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/render/render_fixture.h"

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

class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CZELCtrl& c = room.ctrl();
    c.m_idleDealer = MakeSprite(room.h.card.get(), "idle", 8, 8, {0x112233}, 2);
    c.m_playingDealer = MakeSprite(room.h.card.get(), "playing", 8, 8, {0x445566}, 2);
    room.AddCharacters(2);
  }
  // Render calls on sprites, as "label.Render(args)", of one frame.
  std::vector<std::string> Frame() {
    room.ClearCalls();
    room.ctrl().RenderFrame();
    std::vector<std::string> lines;
    for (const GyCall& call : room.h.gyCalls.calls) {
      if (call.op == "Render" && call.kind != "viewport") {
        std::string line = call.label + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
        lines.push_back(line + ")");
      }
    }
    return lines;
  }
  // The frame each sprite was set to before being drawn: "label:frame".
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const GyCall& call : room.h.gyCalls.calls) {
      if (call.op == "SetState" && !call.args.empty()) states.push_back(call.label + ":" + std::to_string(call.args[0]));
    }
    return states;
  }
  RenderRoom room;
};

TEST_F(RenderFrameTest, EqualDepthAndYKeepDealersFirstThenTableAndSeatOrder) {
  CZELCtrl& c = room.ctrl();
  c.m_tables = {Table(1001, 0, 200, 0, 1, 1), Table(1002, 1, 200, 0, 2, 2)};
  c.m_seats = {Seat(1001, 1, 200, 0, 100), Seat(1002, 2, 200, 0, 200), Seat(1001, 2, 200, 0, 300)};
  EXPECT_THAT(Frame(), ElementsAre("playing(1,1)", "playing(2,2)", "char1(100,200,130,240)", "char2(200,200,230,240)",
                                   "char2(300,200,330,240)"));
}

TEST_F(RenderFrameTest, SortsByDepthThenYWithDefaultDepthFirst) {
  CZELCtrl& c = room.ctrl();
  c.m_tables = {Table(1001, 0, 50, 1, 1, 1), Table(1002, 0, 300, -1, 2, 2)};
  c.m_seats = {Seat(1001, 1, 10, 0, 100), Seat(1001, 1, 400, -1, 200), Seat(1003, 1, 5, 1, 300)};
  // depth -1: table 1002 (y 300), seat at y 400; depth 0: seat y 10; depth 1: seat y 5, table 1001 (y 50).
  EXPECT_THAT(Frame(), ElementsAre("idle(2,2)", "char1(200,400,230,440)", "char1(100,10,130,50)",
                                   "char1(300,5,330,45)", "playing(1,1)"));
}

TEST_F(RenderFrameTest, SeatValuesPickTheCharacter) {
  CZELCtrl& c = room.ctrl();
  struct Case {
    std::int32_t value;
    const char* drawn;  // null: nothing drawn
  } cases[] = {{0, "char1"}, {1, "char1"}, {2, "char2"}, {3, "char1"}, {1000000, "char1"}, {-1, nullptr}};
  for (const Case& k : cases) {
    c.m_seats = {Seat(1001, k.value, 10, 0, 100, 1)};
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
  CZELCtrl& c = room.ctrl();
  c.m_characters.clear();
  g_characterCount = 0;
  c.m_seats = {Seat(1001, 1, 10, 0)};
  EXPECT_THAT(Frame(), IsEmpty());
  // A process-wide count larger than this room's characters must not index past them.
  room.AddCharacters(1);
  g_characterCount = 5;
  c.m_seats = {Seat(1001, 3, 10, 0)};
  EXPECT_THAT(Frame(), ElementsAre("char1(100,10,130,50)"));
}

TEST_F(RenderFrameTest, DealerFollowsOccupancy) {
  CZELCtrl& c = room.ctrl();
  c.m_tables = {Table(1001, 1, 0, 0, 5, 6)};
  c.m_seats = {Seat(1001, -1, 10, 0), Seat(1002, 1, 10, 0)};
  EXPECT_THAT(Frame(), ElementsAre("idle(5,6)", "char1(100,10,130,50)"));
  EXPECT_THAT(States(), ElementsAre("idle:1", "char1:1"));

  c.m_seats[0].value = 0;
  EXPECT_THAT(Frame(), ElementsAre("playing(5,6)", "char1(100,10,130,50)", "char1(100,10,130,50)"));

  // A frame of 1000 or more lifts the key of an occupied table among the idle ones.
  c.m_tables[0].dealerFrame = 1000;
  EXPECT_THAT(Frame(), ElementsAre("idle(5,6)", "char1(100,10,130,50)", "char1(100,10,130,50)"));
  EXPECT_EQ(States().front(), "idle:1000");
}

TEST_F(RenderFrameTest, TablesWithoutDealerOrDealerPictureDrawNoDealer) {
  CZELCtrl& c = room.ctrl();
  c.m_tables = {Table(1001, -1, 0, 0), Table(1002, 0, 0, 0)};
  c.m_seats = {Seat(1001, 1, 10, 0)};
  c.m_idleDealer.reset();
  EXPECT_THAT(Frame(), ElementsAre("char1(100,10,130,50)"));
}

TEST_F(RenderFrameTest, LayersAnimationsNavigatorsMetersAndDialogOverTheRoom) {
  CZELCtrl& c = room.ctrl();
  CGyCard* card = room.h.card.get();
  c.m_tables = {Table(1001, 0, 0, 5)};
  c.m_seats = {Seat(1001, 1, 900, 9)};

  c.m_animations.resize(4);
  c.m_animations[0].sprite = MakeSprite(card, "anim", 8, 8, {0x10, 0x20, 0x30}, 3);
  c.m_animations[0].steps = {{2, 100}, {1, 100}};
  c.m_animations[0].step = 1;
  c.m_animations[0].x = 40;
  c.m_animations[0].y = 41;
  c.m_animations[1].sprite = MakeSprite(card, "nosteps", 8, 8, {0x10});  // no steps: skipped
  c.m_animations[2].steps = {{0, 100}};                                  // no picture: skipped
  c.m_animations[3].sprite = MakeSprite(card, "badstep", 8, 8, {0x10, 0x20}, 2);
  c.m_animations[3].steps = {{1, 100}};
  c.m_animations[3].step = 7;  // out of range: the first step's frame

  c.m_navigators.resize(2);
  c.m_navigators[0].sprite = MakeSprite(card, "nav", 8, 8, {0x1, 0x2, 0x3}, 3);
  c.m_navigators[0].hover = 2;
  c.m_navigators[0].x = 70;
  c.m_navigators[0].y = 71;  // navigators[1] has no picture

  c.m_dialogState = 1;
  c.m_tabBackground = MakeSprite(card, "tabback", 8, 8, {0x99});
  g_dialogGeometry.dialogX = 300;
  g_dialogGeometry.tabBottom = 150;

  EXPECT_THAT(Frame(), ElementsAre("playing(10,20)", "char1(100,900,130,940)", "anim(40,41)", "badstep(0,0)",
                                   "nav(70,71)", "tabback(300,150)"));
  EXPECT_THAT(States(), ElementsAre("playing:0", "char1:1", "anim:1", "badstep:1", "nav:2"));
}

TEST_F(RenderFrameTest, NothingDrawnWhileRestingOrWithoutContext) {
  CZELCtrl& c = room.ctrl();
  c.m_tables = {Table(1001, 0, 0, 0)};
  c.m_seats = {Seat(1001, 1, 10, 0)};
  c.m_game = 0;
  room.ClearCalls();
  c.RenderFrame();
  EXPECT_THAT(room.AllCalls(), IsEmpty());
  EXPECT_EQ(c.m_frameUnit, nullptr);
  EXPECT_EQ(room.h.win.SentCount(), 0u);

  c.m_game = 1;
  c.m_host = nullptr;
  c.RenderFrame();
  EXPECT_THAT(room.AllCalls(), IsEmpty());
  EXPECT_EQ(c.m_frameUnit, nullptr);
}

TEST_F(RenderFrameTest, OwnUnitIsCreatedOnceAfterASynchronousHostPaint) {
  CZELCtrl& c = room.ctrl();
  c.m_seats = {Seat(1001, 1, 10, 0)};
  // The host's paint may come back into the control's drawing; that must not
  // start a second set-up.
  int hostPaints = 0;
  room.h.win.SetParentPaintHandler([&](zel::win::Window&) {
    ++hostPaints;
    c.RenderFrame();
  });
  room.ClearCalls();
  c.RenderFrame();
  EXPECT_EQ(hostPaints, 1);
  EXPECT_EQ(room.h.win.SentCount(), 1u);
  ASSERT_NE(c.m_frameUnit, nullptr);
  EXPECT_THAT(room.Calls("CreateUnit", "viewport"), ElementsAre(".CreateUnit(0,0,800,460)"));
  const auto calls = room.AllCalls();
  ASSERT_GE(calls.size(), 3u);

  GyUnit* const unit = c.m_frameUnit;
  c.RenderFrame();
  EXPECT_EQ(c.m_frameUnit, unit);
  EXPECT_EQ(room.h.win.SentCount(), 1u);
  EXPECT_EQ(room.Calls("CreateUnit", "viewport").size(), 1u);
  EXPECT_EQ(room.Calls("BeginUnit", "viewport").size(), 2u);
  EXPECT_EQ(room.Calls("EndUnit", "viewport").size(), 2u);
}

TEST_F(RenderFrameTest, HostHoldingAUnitGetsTheDrawingDirectly) {
  CZELCtrl& c = room.ctrl();
  c.m_seats = {Seat(1001, 1, 10, 0)};
  CGyViewport& vp = *room.h.viewport;
  vp.frameFlag = 1;
  // No unit of our own yet: nothing is drawn.
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(c.m_frameUnit, nullptr);

  vp.frameFlag = 0;
  c.RenderFrame();  // creates the unit
  ASSERT_NE(c.m_frameUnit, nullptr);
  vp.frameFlag = 1;
  EXPECT_THAT(Frame(), ElementsAre("char1(100,10,130,50)"));
  EXPECT_THAT(room.Calls("BeginUnit", "viewport"), IsEmpty());
  EXPECT_THAT(room.Calls("EndUnit", "viewport"), IsEmpty());
  vp.frameFlag = 0;
}

}  // namespace
