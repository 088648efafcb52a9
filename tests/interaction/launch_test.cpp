// Game launch rules decided for the cases the command forms leave open:
// machine games with nothing to choose from and table ids without a game slot.
#include <string>
#include <vector>

#include "platform/files/files.h"

#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

// A room whose only game slot is `slot` (none when it has no slot) of `kind`
// with the alternative game numbers `numbers`.
std::string OneGameRoom(std::int32_t slot, const char* kind, const std::vector<std::int32_t>& numbers) {
  // A slot outside 0 to kGameSlotCount - 1 can't be given a game entry, so the script holds one
  // unrelated constant and no Games list.
  if (slot < 0 || slot >= kGameSlotCount) return "const Alpha : 128;\n";
  // Slot 3 with "Machine" and {11} yields the line "const G : 3, Game, Machine, 11;".
  std::string game = "const G : " + std::to_string(slot) + ", Game, " + kind;
  for (std::int32_t n : numbers) game += ", " + std::to_string(n);
  return "const Games : G;\n" + game + ";\n";
}

// A subtype in the table info (the fourth tab-separated field, 9 in the first case) comes before
// the seat. A machine turns a positive seat into the subtype, and with seat 0 or below and no
// numbers its command is empty. Multiplayer passes table and seat even for seat 0, while kind
// "None" does so only for a real seat. Without a slot the command is empty, even when the info
// carries a subtype.
TEST(Launch, RuleTable) {
  struct Case {
    const char* what;
    const char* kind;
    std::vector<std::int32_t> numbers;
    const char* info;
    std::int32_t table, seat;
    const char* command;
    std::int16_t game;
  };
  const Case cases[] = {
      {"info subtype wins", "Multiplayer", {}, "2005\t1\t2\t9\tw", 2005, 3, "/SUBTYPE:9", 2},
      {"machine seat becomes the subtype", "Machine", {11}, "", 3001, 7, "/SUBTYPE:7", 3},
      {"machine without subtypes to choose from", "Machine", {}, "", 3001, 0, "", 3},
      {"machine without subtypes, negative seat", "Machine", {}, "", 3001, -4, "", 3},
      {"multiplayer seat", "Multiplayer", {}, "", 2005, 3, "/TABLE:2005 /SEAT:3", 2},
      {"multiplayer watch", "Multiplayer", {}, "", 2005, 0, "/TABLE:2005 /SEAT:0", 2},
      {"kind 0 with seat 0", "None", {}, "", 4002, 0, "", 4},
      {"kind 0 with a seat", "None", {}, "", 4002, 2, "/TABLE:4002 /SEAT:2", 4},
      {"game number 100 has no slot", "None", {}, "100001\t0\t0\t5", 100001, 3, "", 100},
      {"negative table id has no slot", "None", {}, "", -1001, 3, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyHarness h;
    // The game number is the table id divided by 1000, rounded towards zero: 3001 gives 3, 100001
    // gives 100 and -1001 gives -1.
    WriteFile("scripts/room.dsc", OneGameRoom(c.table / 1000, c.kind, c.numbers));
    h.InitGame(1);
    // Stale text shows that a launch with an empty command still overwrites the old one.
    h.SetCommandText("previous text");
    h.comm->defaultTableInfo = c.info;
    // Emptied after InitGame, so that the count of exactly one below covers the launch alone.
    h.events.events.clear();
    h.winEvents.clear();
    h.ctrl->LaunchGame(c.table, c.seat);
    ASSERT_EQ(h.events.events.size(), 1u);
    EXPECT_EQ(h.events.events[0], "StartGame(" + std::to_string(c.game) + "," + c.command + ")");
    EXPECT_EQ(std::string(h.ctx.commandText), c.command);
    // The table info is asked for even when the id has no game slot, and it is the last call the
    // launch makes.
    EXPECT_EQ(h.comm->calls.back(), (zel::comm::FixedCall{"GetTableInfo", {std::to_string(c.table)}}));
  }
}

// Table 2005 opens a dialog; its buttons are what a pointer could press there.
class LaunchFromDialogTest : public InteractionTest {
 protected:
  // L1 covers table ids 2000 to 2999, which is how table 2005 gets this dialog layout.
  void WriteRoom() override {
    WriteBmp24("table.bmp", SolidPicture(300, 200, 0x884422));
    WriteBmp24("button.bmp", SolidPicture(100, 30, 0x0000FF));
    WriteFile("scripts/room.dsc", R"(
const Games : G2;
const G2 : 2, Poker, Multiplayer;
const Tables : T;
const T : 2005, At, Box;
vect2 At : at (100, 100);
vect2 Box : at (50, 40);
const DialogTable : L1;
const L1 : 2000, 2999, DlgTable, 0, Frames, HitPos, DealerPos, HitPos, HitSize;
sprite DlgTable : table.bmp;
const Frames : 0, 0;
vect2 HitPos : at (10, 10) (60, 10);
vect2 DealerPos : at (50, 60);
vect2 HitSize : at (40, 30);
sprite ButtonPlayAlone : button.bmp;
sprite ButtonWatch : button.bmp;
sprite ButtonCasinoFloor : button.bmp;
)");
  }
};

TEST_F(LaunchFromDialogTest, ALaunchClosesTheOpenDialogAndRepaints) {
  // The point lies 20 pixels right of and below the table's position at (100, 100), so the release
  // hits the table. The two asserts make sure a dialog is really open; otherwise the check that it
  // is closed would prove nothing.
  Up(120, 120);
  ASSERT_EQ(TheRoom().dialogLayouts.size(), 1u);
  ASSERT_TRUE(Ctrl().interaction().DialogOpen());
  // Drops the window events from opening the dialog, so the single paint expected below belongs to
  // the launch.
  h.winEvents.clear();
  Ctrl().LaunchGame(2005, 2);
  EXPECT_FALSE(Ctrl().interaction().DialogOpen());
  EXPECT_EQ(h.events.events.back(), "StartGame(2,/TABLE:2005 /SEAT:2)");
  EXPECT_EQ(PostedPaints(), 1);
}

// With seat 0 the machine takes the number at index tick % 3, and 11, 12, 13 being consecutive
// lets the test write that as 11 + tick % 3. A tick of 100 gives index 1 and so subtype 12.
TEST(Launch, MachineSubtypeFollowsTheTickCount) {
  LobbyHarness h;
  WriteFile("scripts/room.dsc", OneGameRoom(3, "Machine", {11, 12, 13}));
  h.InitGame(1);
  for (int i = 0; i < 3; ++i) {
    // Read just before the launch, with no Advance in between, because the expected subtype holds
    // only if the launch sees the same tick.
    const std::uint32_t tick = zel::files::TickCount();
    h.events.events.clear();
    h.ctrl->LaunchGame(3001, 0);
    EXPECT_EQ(h.events.events.at(0), "StartGame(3,/SUBTYPE:" + std::to_string(11 + tick % 3) + ")");
    // Moves the clock on so that the next round lands on another of the three numbers.
    h.Advance(1);
  }
}

}  // namespace
}  // namespace zel::test
