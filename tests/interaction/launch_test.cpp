// Game launch rules decided for the cases the command forms leave open:
// machine games with nothing to choose from and table ids without a game slot.
#include <cstring>
#include <string>

#include "platform/files/files.h"

#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

class LaunchTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    std::strcpy(h.ctx.commandText, "previous text");
  }
};

TEST_F(LaunchTest, RuleTable) {
  struct Case {
    const char* what;
    GameKind kind;
    std::vector<std::int32_t> numbers;
    const char* info;
    std::int32_t table, seat;
    const char* command;
    std::int16_t game;
  };
  const Case cases[] = {
      {"info subtype wins", GameKindMultiplayer, {}, "2005\t1\t2\t9\tw", 2005, 3, "/SUBTYPE:9", 2},
      {"machine seat becomes the subtype", GameKindMachine, {11}, "", 3001, 7, "/SUBTYPE:7", 3},
      {"machine without subtypes to choose from", GameKindMachine, {}, "", 3001, 0, "", 3},
      {"machine without subtypes, negative seat", GameKindMachine, {}, "", 3001, -4, "", 3},
      {"multiplayer seat", GameKindMultiplayer, {}, "", 2005, 3, "/TABLE:2005 /SEAT:3", 2},
      {"multiplayer watch", GameKindMultiplayer, {}, "", 2005, 0, "/TABLE:2005 /SEAT:0", 2},
      {"kind 0 with seat 0", GameKindNone, {}, "", 4002, 0, "", 4},
      {"kind 0 with a seat", GameKindNone, {}, "", 4002, 2, "/TABLE:4002 /SEAT:2", 4},
      {"game number 100 has no slot", GameKindNone, {}, "100001\t0\t0\t5", 100001, 3, "", 100},
      {"negative table id has no slot", GameKindNone, {}, "", -1001, 3, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t gameNo = c.table / 1000;
    if (gameNo >= 0 && gameNo < kGameSlotCount) {
      Ctrl().m_games[static_cast<std::size_t>(gameNo)].kind = c.kind;
      Ctrl().m_games[static_cast<std::size_t>(gameNo)].numbers = c.numbers;
    }
    h.comm->defaultTableInfo = c.info;
    h.events.events.clear();
    Ctrl().m_dialogState = 1;
    Ctrl().LaunchGame(c.table, c.seat);
    ASSERT_EQ(h.events.events.size(), 1u);
    EXPECT_EQ(h.events.events[0], "StartGame(" + std::to_string(c.game) + "," + c.command + ")");
    EXPECT_EQ(Ctrl().m_dialogState, 0);
    EXPECT_EQ(h.comm->calls.back().args[0], std::to_string(c.table));
  }
}

TEST_F(LaunchTest, MachineSubtypeFollowsTheTickCount) {
  Ctrl().m_games[3].kind = GameKindMachine;
  Ctrl().m_games[3].numbers = {11, 12, 13};
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t tick = zel::files::TickCount();
    h.events.events.clear();
    Ctrl().LaunchGame(3001, 0);
    EXPECT_EQ(h.events.events.at(0), "StartGame(3,/SUBTYPE:" + std::to_string(11 + tick % 3) + ")");
    h.Advance(1);
  }
}

}  // namespace
}  // namespace zel::test
