// Keyboard focus on a lobby: the order Tab walks, the item each arrow picks,
// the popup and ring a focused table shows, Enter, Space and Escape doing what
// the pointer does, and the states in which keys do nothing.
#include <ostream>
#include <string>
#include <vector>

#include "render/focus_ring.h"
#include "render/navigator_label_draw.h"
#include "tests/common/message_texts.h"
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

using zel::render::FocusKind;
using zel::win::Key;

// What the lobby announced, one "name|description|x,y,w,h" per focus change.
class FocusLog : public ZelEventSink {
 public:
  void FocusChanged(const char* name, const char* description, int x, int y, int w, int h) override {
    lines.push_back(std::string(name) + "|" + description + "|" + std::to_string(x) + "," + std::to_string(y) + "," +
                    std::to_string(w) + "," + std::to_string(h));
  }
  std::vector<std::string> lines;
};

// Reading order differs from the order of definition: 2002 is left of 2001 on
// the same row, the machine and the arrow lie below. Tables 2000..2999 have a
// dialog with two seats; the arrow leads to a room named by its script.
constexpr const char* kRoom = R"(
const Games : G2, G3;
const G2 : 2, Blackjack, Multiplayer, 7;
const G3 : 3, Slots, Machine;
const Tables : T1, T2, T3;
const T1 : 2001, T1At, TBox;
const T2 : 2002, T2At, TBox;
const T3 : 3001, T3At, MBox, 0, "Lucky Slots";
vect2 T1At : at (300, 100);
vect2 T2At : at (100, 100);
vect2 T3At : at (100, 250);
vect2 TBox : at (80, 60);
vect2 MBox : at (60, 60);
const Seats : S1, S2;
const S1 : 2001, 1, 0, S1At, SeatSize, 1;
const S2 : 2001, 2, 0, S2At, SeatSize, 1;
vect2 S1At : at (300, 100);
vect2 S2At : at (340, 100);
vect2 SeatSize : at (20, 30);
const Navigators : N1;
const N1 : NavAt, Arrow, "scripts\salon.dsc";
vect2 NavAt : at (300, 260);
sprite Arrow : arrow.bmp;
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
vect2 ButtonPosition : at (20, 150);
const ButtonSpace : 110;
)";

constexpr const char* kSalon = R"(// the salon
const RoomName : "High limit salon";
const Tables : T9;
const T9 : 2009, At, Box;
vect2 At : at (10, 10);
vect2 Box : at (30, 30);
)";

class KeyboardTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteBmp24("arrow.bmp", SolidPicture(20, 20, 0x00FF00));
    WriteBmp24("table.bmp", SolidPicture(300, 200, 0x884422));
    WriteBmp24("button.bmp", SolidPicture(100, 30, 0x0000FF));
    WriteFile("scripts/room.dsc", kRoom);
    WriteFile("scripts/salon.dsc", kSalon);
  }
  void SetUp() override {
    InteractionTest::SetUp();
    h.ctrl->AttachEvents(&focus);
    h.comm->tableInfo["2001"] = "2001\t500\t50000\t0\topen";
  }
  void TearDown() override { h.ctrl->DetachEvents(&focus); }

  void Press(Key key) { h.win.DeliverKey(*h.Window(), key); }
  const zel::render::Focus& Focused() { return Ctrl().interaction().focus; }
  // "kind:id" of the focus.
  std::string Where() {
    static constexpr const char* kKinds[] = {"none", "table",  "machine", "navigator",
                                             "seat", "button", "offer",   "star"};
    return std::string(kKinds[static_cast<int>(Focused().kind)]) + ":" + std::to_string(Focused().id);
  }
  void SeatAnn() {
    h.comm->users["2001"] = "2001\t1\tP\tann\t3";
    h.comm->FireTablesUpdated("2001");
  }
  zel::win::Window& Popup() { return *Ctrl().indicator().Window(); }

  MessageTexts texts;
  FocusLog focus;
};

TEST_F(KeyboardTest, TabWalksTheFloorInReadingOrderAndShiftTabBack) {
  ASSERT_TRUE(texts.Loaded());
  const std::vector<std::string> order = {"table:2002", "table:2001", "machine:3001", "navigator:0"};
  for (std::size_t round = 0; round < 2; ++round) {  // the second round checks the wrap
    for (const std::string& expected : order) {
      Press(Key::Tab);
      EXPECT_EQ(Where(), expected);
    }
  }
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
    Press(Key::ShiftTab);
    EXPECT_EQ(Where(), *it);
  }
  Press(Key::ShiftTab);  // from the first item back to the last
  EXPECT_EQ(Where(), "navigator:0");
  ASSERT_EQ(focus.lines.size(), 12u);
  EXPECT_EQ(focus.lines[0], "Blackjack table 2|0 of 2 seats taken|100,100,80,60");
  EXPECT_EQ(focus.lines[1], "Blackjack table 1|0 of 2 seats taken, minimum bet $5, maximum bet $500|300,100,80,60");
  EXPECT_EQ(focus.lines[2], "Lucky Slots machine 1||100,250,60,60");
  EXPECT_EQ(focus.lines[3], "Arrow to High limit salon|Goes to another room of the casino|300,260,20,20");
  EXPECT_EQ(TheRoom().navigators[0].hover, NavigatorHover::Pointed);
}

TEST_F(KeyboardTest, ArrowsGoToTheNearestItemInTheirDirection) {
  struct Step {
    Key key;
    const char* expected;
  };
  const Step steps[] = {
      {Key::Right, "table:2002"},   // no focus yet: the first item
      {Key::Right, "table:2001"},   // same row
      {Key::Right, "table:2001"},   // nothing further right: stays
      {Key::Down, "navigator:0"},   // straight below beats the machine to the side
      {Key::Left, "machine:3001"},  //
      {Key::Up, "table:2002"},      //
      {Key::Up, "table:2002"},      // nothing above
      {Key::Down, "machine:3001"},  //
  };
  for (const Step& step : steps) {
    Press(step.key);
    EXPECT_EQ(Where(), step.expected) << zel::win::KeyName(step.key);
  }
}

TEST_F(KeyboardTest, AFocusedTableShowsThePointersPopupAtTheTableAfterTheDelay) {
  Move(310, 110);  // the pointer's popup for 2001, as the reference
  const std::string hoverText = Popup().GetText();
  ASSERT_FALSE(hoverText.empty());
  Move(600, 400);
  Press(Key::Tab);
  Press(Key::Tab);
  ASSERT_EQ(Where(), "table:2001");
  EXPECT_EQ(Popup().GetText(), hoverText);
  h.Advance(249);
  EXPECT_FALSE(Popup().IsVisible());
  h.Advance(1);
  EXPECT_TRUE(Popup().IsVisible());
  // Placed as under a pointer in the middle of the table: 20 below it.
  EXPECT_EQ(Popup().ScreenPosition().x, 340);
  EXPECT_EQ(Popup().ScreenPosition().y, 150);
  Press(Key::Tab);  // onto the machine: its own popup, the old one gone
  EXPECT_FALSE(Popup().IsVisible());
  EXPECT_EQ(Popup().GetText(), "Lucky Slots");
}

// The same room asking for arrow labels.
class NavigatorLabelTest : public KeyboardTest {
 protected:
  void WriteRoom() override {
    KeyboardTest::WriteRoom();
    WriteFile("scripts/room.dsc", std::string(kRoom) + "const NavigatorLabels : 1;\n");
  }
  const zel::render::NavigatorLabel& Label() { return Ctrl().interaction().navigatorLabel; }
};

TEST_F(NavigatorLabelTest, PointerOrFocusOnAnArrowShowsTheTargetRoomsName) {
  EXPECT_FALSE(Label().Shown());
  Move(305, 265);
  ASSERT_TRUE(Label().Shown());
  EXPECT_EQ(Label().text, "High limit salon");
  EXPECT_EQ(Label().x, 300);
  EXPECT_EQ(Label().y, 260);
  h.Pump();
  // Drawn above the arrow, inside the lobby: its gold edge, its dark box.
  const GyRect box = zel::render::NavigatorLabelArea(h.viewport.get(), Label());
  ASSERT_GT(box.right, box.left);
  EXPECT_LE(box.bottom, 260);
  EXPECT_EQ(h.PresentedRgb(box.left, box.top + 2), 0xFFD700u);
  EXPECT_EQ(h.PresentedRgb(box.left + 1, box.bottom - 2), 0x101010u);
  Move(10, 10);
  EXPECT_FALSE(Label().Shown());
  h.Pump();
  EXPECT_NE(h.PresentedRgb(box.left, box.top + 2), 0xFFD700u);

  Press(Key::ShiftTab);  // the arrow is last in reading order
  ASSERT_EQ(Where(), "navigator:0");
  EXPECT_EQ(Label().text, "High limit salon");
  Press(Key::Tab);
  EXPECT_FALSE(Label().Shown());
}

// The same room with a finder button at its bottom left.
class FinderButtonTest : public KeyboardTest {
 protected:
  void WriteRoom() override {
    KeyboardTest::WriteRoom();
    WriteFile("scripts/room.dsc",
              std::string(kRoom) + "const FinderButton : FinderAt;\nvect2 FinderAt : at (10, 430);\n");
  }
};

TEST_F(FinderButtonTest, AClickOnTheRoomsButtonOpensTheFinderAndItsKeyClosesIt) {
  const zel::render::FinderButton& button = Ctrl().interaction().finderButton;
  ASSERT_TRUE(button.placed);
  EXPECT_EQ(button.text, "Find a table");
  h.Pump();
  EXPECT_EQ(h.PresentedRgb(10, 430), 0xFFD700u);  // its gold edge
  Up(20, 440);
  const zel::render::FinderView& finder = Ctrl().interaction().finder;
  ASSERT_TRUE(finder.open);
  // The floor's two Multiplayer tables, then its machine; the salon defines
  // no game for its table.
  ASSERT_EQ(finder.rows.size(), 3u);
  EXPECT_EQ(finder.rows[2].seats, "free to play");
  EXPECT_EQ(focus.lines.back().substr(0, focus.lines.back().find('|')),
            finder.rows[0].game + ", " + finder.rows[0].room);
  Up(305, 265);  // under the panel the arrow does not answer
  EXPECT_EQ(Ctrl().roomScript(), "");
  Press(Key::FindTable);
  EXPECT_FALSE(finder.open);
  Up(20, 440);
  EXPECT_TRUE(finder.open);
  Press(Key::Escape);
  EXPECT_FALSE(finder.open);
}

TEST_F(KeyboardTest, WithoutTheRoomsAskingNoArrowLabelShows) {
  Move(305, 265);
  EXPECT_EQ(TheRoom().navigators[0].hover, NavigatorHover::Pointed);
  EXPECT_FALSE(Ctrl().interaction().navigatorLabel.Shown());
}

TEST_F(KeyboardTest, TheFocusRingIsDrawnAndAPointerMoveTakesItAway) {
  Press(Key::Tab);
  h.Pump();
  const GyRect ring = zel::render::FocusRingArea(Focused());
  EXPECT_EQ(ring.left, 100 - zel::render::kFocusRingWidth);
  // From the outside in: a dark edge, a two-pixel gold band, a light edge, so
  // the ring shows on any picture.
  const int y = ring.top + 10;
  EXPECT_EQ(h.PresentedRgb(ring.left, y), 0x101010u);
  EXPECT_EQ(h.PresentedRgb(ring.left + 1, y), 0xFFD700u);
  EXPECT_EQ(h.PresentedRgb(ring.left + 2, y), 0xFFD700u);
  EXPECT_EQ(h.PresentedRgb(ring.left + 3, y), 0xFFFFFFu);
  EXPECT_EQ(h.PresentedRgb(ring.left + 10, ring.top), 0x101010u);
  EXPECT_EQ(h.PresentedRgb(ring.left + 10, ring.bottom - 4), 0xFFFFFFu);
  const std::uint32_t onRing = h.PresentedRgb(ring.left, ring.top + 10);
  Move(600, 400);
  EXPECT_FALSE(Focused().Active());
  h.Pump();
  EXPECT_NE(h.PresentedRgb(ring.left, ring.top + 10), onRing);
}

// What a key did, against what the click on the same item does: the events
// fired, the command text and whether the dialog is open afterwards.
struct Outcome {
  std::vector<std::string> events;
  std::string commandText;
  bool dialogOpen = false;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  for (const std::string& e : o.events) *out << e << "; ";
  *out << "command text \"" << o.commandText << "\", dialog " << (o.dialogOpen ? "open" : "closed");
}

class KeyboardActivationTest : public KeyboardTest {
 protected:
  Outcome Take() {
    Outcome o{h.events.events, h.ctx.commandText, Ctrl().interaction().DialogOpen()};
    h.events.events.clear();
    return o;
  }
  // A click as the host delivers it, with its repaint between press and release.
  void Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    h.Pump();
    Up(x, y);
    h.Pump();
  }
  void ClickCentre(const zel::render::Focus& f) { Click(f.x + f.width / 2, f.y + f.height / 2); }
};

TEST_F(KeyboardActivationTest, EnterAndSpaceDoWhatAClickOnTheFocusedItemDoes) {
  struct Case {
    const char* what;
    bool seated;
    std::vector<Key> keys;  // the last one activates
    const char* focusedBefore;
  };
  const Case cases[] = {
      {"a machine launches at once", false, {Key::Tab, Key::Tab, Key::Tab, Key::Enter}, "machine:3001"},
      {"a table opens its dialog", false, {Key::Tab, Key::Tab, Key::Space}, "table:2001"},
      {"seat 2", false, {Key::Tab, Key::Tab, Key::Enter, Key::Tab, Key::Enter}, "seat:2"},
      {"a taken seat by its digit", true, {Key::Tab, Key::Tab, Key::Enter, Key::Digit1, Key::Space}, "seat:1"},
      {"play alone",
       false,
       {Key::Tab, Key::Tab, Key::Enter, Key::ShiftTab, Key::ShiftTab, Key::ShiftTab, Key::Enter},
       "button:0"},
      {"watch, a player seated",
       true,
       {Key::Tab, Key::Tab, Key::Enter, Key::ShiftTab, Key::ShiftTab, Key::Enter},
       "button:1"},
      {"watch at an empty table does nothing",
       false,
       {Key::Tab, Key::Tab, Key::Enter, Key::ShiftTab, Key::Left, Key::Enter},
       "button:1"},
      {"casino floor", false, {Key::Tab, Key::Tab, Key::Enter, Key::ShiftTab, Key::Enter}, "button:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.comm->users["2001"] = c.seated ? "2001\t1\tP\tann\t3" : "";
    h.comm->FireTablesUpdated("2001");
    // Through the keys.
    Ctrl().OnPointerMove(600, 400);  // no focus, no dialog left over
    Send(zel::LobbyMsgCloseDialog, zel::kCloseDialogParam);
    h.Pump();
    Take();
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) Press(c.keys[i]);
    ASSERT_EQ(Where(), c.focusedBefore);
    const zel::render::Focus target = Focused();
    const bool inDialog = Ctrl().interaction().DialogOpen();
    Take();
    Press(c.keys.back());
    h.Pump();
    const Outcome byKey = Take();
    // Through the pointer, from the same start.
    Move(600, 400);
    Send(zel::LobbyMsgCloseDialog, zel::kCloseDialogParam);
    h.Pump();
    if (inDialog) Click(310, 110);
    Take();
    ClickCentre(target);
    const Outcome byPointer = Take();
    EXPECT_EQ(byKey, byPointer);
  }
}

TEST_F(KeyboardActivationTest, EscapeLeavesTheDialogAsTheCasinoFloorButtonAndRefocusesTheTable) {
  for (Key key : {Key::Tab, Key::Tab, Key::Enter}) Press(key);
  ASSERT_TRUE(Ctrl().interaction().DialogOpen());
  EXPECT_EQ(Where(), "seat:1");
  EXPECT_EQ(focus.lines.back(), "Seat 1, free|Blackjack table 1|10,10,40,30");
  SeatAnn();
  Press(Key::Digit1);
  EXPECT_EQ(focus.lines.back(), "Seat 1, ann|Blackjack table 1|10,10,40,30");
  Press(Key::Digit7);  // no seat 7: the focus stays
  EXPECT_EQ(Where(), "seat:1");
  h.events.events.clear();
  Press(Key::Escape);
  EXPECT_FALSE(Ctrl().interaction().DialogOpen());
  EXPECT_TRUE(h.events.events.empty());
  EXPECT_EQ(Where(), "table:2001");
  Press(Key::Escape);  // on the floor: nothing
  EXPECT_EQ(Where(), "table:2001");
}

TEST_F(KeyboardActivationTest, AfterAnArrowTheRoomIsNamedAndTheFirstTabReachesItsFirstItem) {
  Press(Key::ShiftTab);
  ASSERT_EQ(Where(), "navigator:0");
  Press(Key::Enter);
  EXPECT_EQ(Ctrl().roomScript(), "scripts\\salon.dsc");
  EXPECT_EQ(Where(), "none:0");
  EXPECT_EQ(focus.lines.back(), "High limit salon|Room of the casino. Tab goes to its first item|0,0,800,465");
  h.Advance(300);  // the arrow's lock
  Press(Key::Tab);
  EXPECT_EQ(Where(), "table:2009");
  EXPECT_EQ(focus.lines.back(), "Blackjack table 9||10,10,30,30");
}

TEST_F(KeyboardActivationTest, KeysDoNothingWhileTheLobbyRestsOrTheArrowLockHolds) {
  h.InitGame(0);
  for (Key key : {Key::Tab, Key::Right, Key::Enter}) Press(key);
  EXPECT_FALSE(Focused().Active());
  EXPECT_TRUE(focus.lines.empty());
  h.InitGame(1);
  Click(305, 265);  // follows the arrow: locked for 300 ms
  ASSERT_TRUE(Ctrl().interaction().navLock);
  Press(Key::Tab);
  EXPECT_FALSE(Focused().Active());
  h.Advance(300);
  Press(Key::Tab);
  EXPECT_TRUE(Focused().Active());
}

}  // namespace
}  // namespace zel::test
