// Broken rooms: object lists that point at missing, short or wrongly typed
// definitions, and extreme numbers, load an emptier room and never crash.
#include "platform/files/files.h"
#include "tests/room/room_fixture.h"

namespace zel::test {
namespace {

TEST_F(RoomTest, EveryListPointingAtNothingUsefulLoadsAnEmptierRoom) {
  Bmp("real.bmp");
  const Room c = Load(R"(
const Games : Missing, Short, Typed, Games;
const Short : 4;
vect2 Typed : at (1, 2);
const Tables : Missing, Short, Typed, Tables, Hitless;
const Hitless : 4001, nothere, sprite, x, y, z, w;
const Seats : Missing, Short, Typed, Seats;
const Navigators : Missing, Short, Typed;
const Animations : Missing, Short, Typed, BadSteps;
const BadSteps : real, nothere, x, y, Typed, Typed;
const Jackpots : Missing, Short, Typed, BadMeter;
const BadMeter : 1, Typed, Typed;
jackpot Typed : real.bmp;
const DialogTable : Missing, Short, Typed;
sprite CharacterInRoom : 5;
sprite CharacterInDialog;
const MinMaxVolume : (, );
camera Camera : (, (, (;
sprite Background : 1;
sprite IdleDealer : real.bmp : missing.ms8, 0, -3;
sprite PlayingDealer : real.bmp, -2147483648, 2147483647;
const Alpha : 0xFFFFFFFFFF;
const BackgroundMusic;
)");
  EXPECT_EQ(c.background, nullptr);
  for (const RoomGame& slot : c.games) EXPECT_EQ(slot.kind, GameKindNone);
  // Short holds nothing but the number 4, so it reaches slot 4 and brings no further numbers with
  // it.
  EXPECT_EQ(c.games[4].numbers.size(), 0u);
  // An entry that resolves to nothing still takes its place, so the model has as many tables as
  // the script names, five here, and index 4 is Hitless. The other list sizes checked below follow
  // the same rule.
  ASSERT_EQ(c.tables.size(), 5u);
  EXPECT_EQ(c.tables[4].dealerFrame, 0);  // "x" reads as 0
  EXPECT_EQ(c.seats.size(), 4u);
  EXPECT_TRUE(c.characters.empty());
  ASSERT_EQ(c.navigators.size(), 3u);
  for (const RoomNavigator& n : c.navigators) EXPECT_EQ(n.sprite, nullptr);
  ASSERT_EQ(c.animations.size(), 4u);
  EXPECT_TRUE(c.animations[3].steps.empty());
  ASSERT_EQ(c.jackpots.size(), 4u);
  for (const RoomJackpot& j : c.jackpots) {
    // Even the entry whose definition is missing has a meter object; ready at 0, not a null
    // pointer, tells that it did not load.
    ASSERT_NE(j.meter, nullptr);
    EXPECT_EQ(j.meter->ready, 0);
    EXPECT_TRUE(j.corners.empty());
  }
  ASSERT_EQ(c.dialogLayouts.size(), 3u);
  for (const TableDialogLayout& layout : c.dialogLayouts) EXPECT_EQ(layout.seatCount, 0);
  EXPECT_EQ(c.minVolume, 0.0);
  // Hex digits beyond 32 bits drop off: 0xFFFFFFFFFF leaves 0xFFFFFFFF, which is -1 as a signed
  // number. Decimal numbers are held at the limit instead, as the next test shows.
  EXPECT_EQ(c.alpha, -1);
  EXPECT_EQ(zel::room::RegistrationText(c), "");
}

TEST_F(RoomTest, ExtremeNumbersStayInRange) {
  Bmp("tab.bmp", 4, 30);
  // The animation's delay is drawn from its range with the help of the clock; a tick of 0 pins it
  // to the lower bound.
  zel::files::SetTickSource([] { return 0u; });
  const Room c = Load(R"(
const Games : G;
const G : 99, g, Multiplayer, 99999999999, -99999999999;
const Tables : T;
const T : 99999, Hit, Hit, 2147483647, Hit, -2147483648;
vect2 Hit : at (2147483647, -2147483648);
const Seats : S;
const S : -2147483648, 2147483647, 2147483647, Hit, Hit, 2147483647;
const Animations : A;
const A : none, Hit, -2147483648, 2147483647, Steps;
const Steps : -2147483648, 2147483647;
const Jackpots : J;
const J : 99999999999, Meter, none;
jackpot Meter : tab.bmp, tab.bmp, tab.bmp, tab.bmp, "0123456789x", (2147483647), right, -2147483648, "d";
vect2 DialogPosition : at (0, 2147483647);
const DialogTable : L;
const L : -2147483648, 2147483647, none, 0, none;
sprite TabSeatSelection : tab.bmp;
)");
  // Put back before the first ASSERT, which could leave the test early with the clock still fixed.
  zel::files::SetTickSource({});
  EXPECT_EQ(c.games[99].numbers, (std::vector<std::int32_t>{INT32_MAX, INT32_MIN}));
  ASSERT_EQ(c.tables.size(), 1u);
  EXPECT_EQ(c.tables[0].hitX, INT32_MAX);
  // A table belongs to game id / 1000: 99999 gives game 99, which is Multiplayer, so it is
  // registered.
  EXPECT_EQ(zel::room::RegistrationText(c), "99999");
  EXPECT_EQ(c.jackpots[0].id, INT32_MAX);
  EXPECT_EQ(c.animations[0].delay, INT32_MIN);  // INT32_MIN + 0 mod the unsigned span
  ASSERT_EQ(c.jackpots[0].meter->ready, 1);
  EXPECT_EQ(c.jackpots[0].meter->scrollStep, INT32_MAX);  // -INT32_MIN does not exist
  EXPECT_EQ(c.jackpots[0].meter->widths, (std::vector<std::int32_t>{INT32_MAX}));
  // DialogPosition already has y at 2147483647, so adding any tab height would pass the limit.
  EXPECT_EQ(c.dialogGeometry.tabBottom, INT32_MAX);  // saturated, not wrapped
}

}  // namespace
}  // namespace zel::test
