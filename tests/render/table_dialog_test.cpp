// The table dialog: pictures by occupancy, the watch button on an empty
// table, the table's texts and the seat names by alignment; and the
// control's part: the amounts it asks the component for while it draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "render/table_dialog_draw.h"
#include "room/lobby_texts.h"
#include "tests/render/render_fixture.h"

using zel::CGyCard;
using zel::DialogGeometry;
using zel::FW_BOLD;
using zel::FW_NORMAL;
using zel::GyBitmap;
using zel::GyCall;
using zel::GyDC;
using zel::GyFont;
using zel::GyRect;
using zel::Room;
using zel::RoomSeat;
using zel::TableDialogLayout;
using zel::TRANSPARENT_BK;

using namespace zel::test;
using ::testing::ElementsAre;
using zel::render::ButtonState;
using zel::render::TableAmounts;

namespace {

class TableDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Room& room = r.room;
    CGyCard* card = r.h.card.get();
    r.AddCharacters(2);
    room.tabSeatSelection = MakeSprite(card, "tabsel", 8, 8, {0x123456});
    room.tabBackground = MakeSprite(card, "tabback", 8, 8, {0x654321});
    const char* buttons[] = {"alone", "watch", "floor"};
    for (int i = 0; i < 3; ++i) room.dialogButtons[i] = MakeSprite(card, buttons[i], 8, 8, {0x1, 0x2, 0x3}, 3);
    room.idleDealerInDialog = MakeSprite(card, "didle", 8, 8, {0x11, 0x12}, 2);
    room.playingDealerInDialog = MakeSprite(card, "dplaying", 8, 8, {0x21, 0x22}, 2);
    room.dialogGeometry = DialogGeometry{100, 50, 80, 0, 10, 300, 60, 5, 6};

    room.dialogLayouts.resize(1);
    TableDialogLayout& l = room.dialogLayouts[0];
    l.firstTableId = 1000;
    l.lastTableId = 1999;
    l.seatCount = 7;
    l.dealerFrame = 1;
    for (int k = 0; k < 7; ++k) {
      l.seatFrames[k] = k % 2;
      l.characterPos[k] = {10 * k, 100 + k};
      l.namePos[k] = {10 * k, 200 + 20 * k};
    }
    l.dealerPos = {40, 41};
    l.tableSprite = MakeSprite(card, "table", 8, 8, {0x31, 0x32}, 2);
    r.state.dialogTable = 1005;
    r.state.dialog = zel::render::DialogState::Open;
  }

  void AddSeat(std::int32_t tableId, std::int32_t seatNo, std::int32_t value, const std::string& name = "") {
    RoomSeat s;
    s.tableId = tableId;
    s.seatNo = seatNo;
    s.value = value;
    s.userName = name;
    r.room.seats.push_back(s);
  }

  // The dialog as the control's frame shows it: the buttons settled, then
  // drawn. "label:frame@x,y" of every sprite drawn, in order.
  std::vector<std::string> Drawn() {
    r.ClearCalls();
    zel::render::SettleDialogButtons(r.state, r.room);
    zel::render::DrawTableDialog(r.h.viewport.get(), r.room, r.state, [this](std::int32_t tableId) {
      asked.push_back(tableId);
      return TableAmounts{};
    });
    std::vector<std::string> drawn;
    std::string frame = "-";
    for (const GyCall& call : r.h.gyCalls.calls) {
      if (call.op == "SetState" && !call.args.empty()) frame = std::to_string(call.args[0]);
      if (call.op == "Render" && call.kind != "viewport" && call.args.size() >= 2) {
        drawn.push_back(call.label + ":" + frame + "@" + std::to_string(call.args[0]) + "," +
                        std::to_string(call.args[1]));
        frame = "-";
      }
    }
    return drawn;
  }

  RenderRoom r;
  // The tables the amounts were asked for, in order.
  std::vector<std::int32_t> asked;
};

TEST_F(TableDialogTest, EmptyTableShowsIdleDealerAndResetsTheWatchButton) {
  AddSeat(1005, 1, -1);
  AddSeat(1006, 2, 1);  // another table
  r.state.hoverIndex = 1;
  r.state.button = ButtonState::Hovered;
  EXPECT_THAT(Drawn(), ElementsAre("tabback:-@100,80", "tabsel:-@100,50", "table:0@105,86", "didle:1@140,91",
                                   "alone:0@110,350", "watch:0@170,350", "floor:0@230,350"));
  EXPECT_EQ(r.state.hoverIndex, -1);
  EXPECT_EQ(r.state.button, ButtonState::Normal);
}

TEST_F(TableDialogTest, OccupiedSeatsShowCharactersAndThePlayingDealer) {
  AddSeat(1005, 1, 0);  // value 0 draws character 1
  AddSeat(1005, 3, 2);
  AddSeat(1005, 3, 1);  // a second record of seat 3 is not the one the server updates
  AddSeat(1005, 7, 9);  // seats 6 and 7 show like the others; 9 is past the characters
  AddSeat(1005, 8, 1);  // no such dialog seat
  AddSeat(1005, 0, 1);
  r.state.hoverIndex = 1;
  r.state.button = ButtonState::Hovered;
  EXPECT_THAT(Drawn(), ElementsAre("tabback:-@100,80", "tabsel:-@100,50", "table:1@105,86", "dplaying:1@140,91",
                                   "dchar1:0@100,150", "dchar2:0@120,152", "dchar1:0@160,156", "alone:0@110,350",
                                   "watch:2@170,350", "floor:0@230,350"));
  EXPECT_EQ(r.state.hoverIndex, 1);

  r.state.hoverIndex = 2;
  r.state.button = ButtonState::Pressed;
  const auto drawn = Drawn();
  EXPECT_EQ(drawn.back(), "floor:1@230,350");
}

TEST_F(TableDialogTest, OnlySeatsOfTheLayoutCountForTheTablePicture) {
  r.room.dialogLayouts[0].seatCount = 2;
  AddSeat(1005, 3, 1);  // taken, but the layout shows two seats
  const auto drawn = Drawn();
  EXPECT_EQ(drawn[2], "table:0@105,86");
  EXPECT_EQ(drawn[3], "didle:1@140,91");
  // The table has a taken seat, so the watch button keeps its state.
  r.state.hoverIndex = 1;
  r.state.button = ButtonState::Pressed;
  EXPECT_EQ(Drawn().back(), "floor:0@230,350");
  EXPECT_EQ(r.state.hoverIndex, 1);
}

TEST_F(TableDialogTest, EveryCoveringLayoutAsksForTheTableAndDraws) {
  r.room.dialogLayouts.resize(3);
  TableDialogLayout& second = r.room.dialogLayouts[1];
  second.firstTableId = 1005;
  second.lastTableId = 1005;
  second.tableSprite = MakeSprite(r.h.card.get(), "table2", 8, 8, {0x41});
  TableDialogLayout& other = r.room.dialogLayouts[2];
  other.firstTableId = 2000;
  other.lastTableId = 2999;
  other.tableSprite = MakeSprite(r.h.card.get(), "table3", 8, 8, {0x51});
  const auto drawn = Drawn();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "table:0@105,86"), 1);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "table2:0@105,86"), 1);
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const std::string& s) { return s.rfind("table3", 0) == 0; }),
            0);
  EXPECT_THAT(asked, ElementsAre(1005, 1005));
}

TEST(FormatAmount, CentsBelowOneUnitWholeUnitsAbove) {
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  struct Case {
    std::int32_t amount;
    const char* text;
  } cases[] = {{0, "$0.00"}, {5, "$0.05"}, {99, "$0.99"}, {100, "$1"}, {150, "$1"}, {199, "$1"}, {123456, "$1234"}};
  for (const Case& k : cases) EXPECT_EQ(zel::room::FormatAmount(k.amount), k.text) << k.amount;
}

// Pixels of the dialog's text colour in a rectangle of the viewport.
struct Box {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
  bool Empty() const { return maxX < 0; }
};
Box TextPixels(const GyBitmap& image, const GyRect& area) {
  Box box;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.height); ++y) {
    for (int x = std::max(area.left, 0); x < std::min(area.right, image.width); ++x) {
      // Anti-aliased edges blend towards the background; count the strong ones.
      const std::uint32_t p = image.At(x, y);
      if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
      }
    }
  }
  return box;
}

// The same text drawn by itself in the dialog's text colour, for comparison.
GyBitmap Expected(const std::string& text, int x, int y, int weight) {
  GyBitmap image(800, 465);
  std::fill(image.pixels.begin(), image.pixels.end(), 0xFF000000u);
  GyDC dc(&image);
  auto font = GyFont::CreatePointFont(90, "Arial", weight);
  dc.SelectFont(font.get());
  dc.SetBkMode(TRANSPARENT_BK);
  dc.SetTextColor(0xC1F9FF);
  dc.TextOut(x, y, text);
  dc.SelectFont(nullptr);
  return image;
}

bool SameIn(const GyBitmap& a, const GyBitmap& b, const GyRect& area) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) return false;
  return true;
}

class DialogTextTest : public TableDialogTest {
 protected:
  void SetUp() override {
    TableDialogTest::SetUp();
    Room& room = r.room;
    // Only texts: no pictures over them.
    room.dialogLayouts[0].tableSprite.reset();
    room.idleDealerInDialog.reset();
    room.playingDealerInDialog.reset();
    room.tabBackground.reset();
    room.tabSeatSelection.reset();
    for (auto& b : room.dialogButtons) b.reset();
    room.characters.clear();
    room.dialogGeometry = DialogGeometry{};
  }
  // The viewport's pixels after drawing the dialog on black.
  const GyBitmap& DrawOnBlack(const zel::render::TableAmountsSource& amounts = {}) {
    r.h.viewport->FillRectangle(0);
    zel::render::DrawTableDialog(r.h.viewport.get(), r.room, r.state, amounts);
    return *r.h.viewport->Bitmap();
  }
  MessageTexts texts;
};

TEST_F(DialogTextTest, TableNumberAndAmountsThroughTheirMessages) {
  ASSERT_TRUE(texts.Loaded());
  TableDialogLayout& l = r.room.dialogLayouts[0];
  l.seatCount = 0;
  l.tableNoTextPos = {20, 10};
  l.text2Pos = {20, 60};
  l.text3Pos = {20, 110};
  r.room.dialogGeometry.dialogX = 100;
  r.room.dialogGeometry.dialogY = 40;
  const GyBitmap& image = DrawOnBlack([](std::int32_t tableId) {
    return tableId == 1005 ? TableAmounts{99, 150} : TableAmounts{};
  });
  EXPECT_TRUE(SameIn(image, Expected("Table 5", 120, 50, FW_BOLD), {100, 45, 400, 75}));
  EXPECT_TRUE(SameIn(image, Expected("Minimum bet: $0.99", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(image, Expected("Maximum bet: $1", 120, 150, FW_NORMAL), {100, 145, 400, 175}));
  EXPECT_FALSE(TextPixels(image, {120, 100, 400, 125}).Empty());

  // No source of amounts: both read as 0.
  const GyBitmap& unanswered = DrawOnBlack();
  EXPECT_TRUE(SameIn(unanswered, Expected("Minimum bet: $0.00", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(unanswered, Expected("Maximum bet: $0.00", 120, 150, FW_NORMAL), {100, 145, 400, 175}));
}

TEST_F(DialogTextTest, NameBoxesFollowTheAlignment) {
  TableDialogLayout& l = r.room.dialogLayouts[0];
  l.seatCount = 5;
  l.tableNoTextPos = l.text2Pos = l.text3Pos = {700, 400};  // out of the way
  const int aligns[] = {0, 1, 2, 7, 0};
  for (int k = 0; k < 5; ++k) {
    l.namePos[k] = {200, 40 * k};
    l.nameAlign[k] = aligns[k];
    AddSeat(1005, k + 1, 1, k == 4 ? "WWWWWWWWWWWWWWWWWWWWWWWW" : "Ann");
  }
  const GyBitmap& image = DrawOnBlack();
  const Box left = TextPixels(image, {0, 0, 800, 20});
  const Box centre = TextPixels(image, {0, 40, 800, 60});
  const Box right = TextPixels(image, {0, 80, 800, 100});
  const Box other = TextPixels(image, {0, 120, 800, 140});
  const Box clipped = TextPixels(image, {0, 160, 800, 180});
  ASSERT_FALSE(left.Empty());
  ASSERT_FALSE(centre.Empty());
  ASSERT_FALSE(right.Empty());
  EXPECT_GE(left.minX, 200);
  EXPECT_LE(left.minX, 203);
  EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, 200.0, 2.5);
  EXPECT_LE(right.maxX, 199);
  EXPECT_GE(right.maxX, 195);
  EXPECT_EQ(other.minX, left.minX);  // any other code: left
  EXPECT_EQ(clipped.minX, left.minX);
  EXPECT_LE(clipped.maxX, 299);  // clipped to the 100-pixel box
  EXPECT_GE(clipped.maxX, 290);

  // An empty seat draws an empty name.
  r.room.seats[0].value = -1;
  EXPECT_TRUE(TextPixels(DrawOnBlack(), {0, 0, 800, 20}).Empty());
}

// --- the control's part: the dialog opened by the pointer ---------------------

// Table 1005 (hit area at 600,10) covered by two layouts; the first shows the
// table's texts, the second draws its texts far from them. Three 8 x 8 buttons
// from (400, 340), 60 apart.
const char* const kDialogRoom = R"(
const Tables : T;
const T : 1005, Hit, Size;
vect2 Hit : at (600, 10);
vect2 Size : at (50, 50);
vect2 DialogPosition : at (100, 40);
vect2 ButtonPosition : at (300, 300);
const ButtonSpace : 60;
sprite ButtonPlayAlone : alone.bmp, 3, 1;
sprite ButtonWatch : watch.bmp, 3, 1;
sprite ButtonCasinoFloor : floor.bmp, 3, 1;
const DialogTable : L1, L2;
const L1 : 1000, 1999, None, 0, None, None, None, None, None, None, None, TextNo, Text2, Text3;
const L2 : 1005, 1005, None, 0, None, None, None, None, None, None, None, Far, Far, Far;
vect2 TextNo : at (20, 10);
vect2 Text2 : at (20, 60);
vect2 Text3 : at (20, 110);
vect2 Far : at (500, 250);
)";

TEST(ControlDialog, AsksTheComponentForTheAmountsOfEveryCoveringLayout) {
  LobbyHarness h;
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  WriteFile("scripts/room.dsc", kDialogRoom);
  for (const char* button : {"alone.bmp", "watch.bmp", "floor.bmp"}) {
    WriteBmp24(button, GridPicture(8, 8, 3, 1, {0x305030, 0x50A050, 0x70F070}));
  }
  h.InitGame(1);
  ASSERT_EQ(h.ctrl->room().dialogLayouts.size(), 2u);
  h.Pump();

  h.ctrl->OnPointerUp(610, 20);  // the table: its dialog opens
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  ASSERT_EQ(h.ctrl->interaction().dialogTable, 1005);
  h.ctrl->OnPointerMove(462, 342);  // over the watch button
  ASSERT_EQ(h.ctrl->interaction().hoverIndex, 1);

  h.comm->tableInfo["1005"] = "\n1005\t99\t150\t2\tx";
  const std::size_t before = h.comm->CallsOf("GetTableInfo").size();
  ASSERT_GE(h.Pump(), 1);
  const auto asked = h.comm->CallsOf("GetTableInfo");
  ASSERT_EQ(asked.size(), before + 2);
  EXPECT_THAT(asked[before].args, ElementsAre("1005"));
  EXPECT_THAT(asked[before + 1].args, ElementsAre("1005"));
  // Nobody sits at the table: the frame let go of the watch button.
  EXPECT_EQ(h.ctrl->interaction().hoverIndex, -1);
  EXPECT_EQ(h.ctrl->interaction().button, ButtonState::Normal);

  const GyBitmap& image = h.viewport->PresentedImage();
  EXPECT_TRUE(SameIn(image, Expected("Table 5", 120, 50, FW_BOLD), {100, 45, 400, 75}));
  EXPECT_TRUE(SameIn(image, Expected("Minimum bet: $0.99", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(image, Expected("Maximum bet: $1", 120, 150, FW_NORMAL), {100, 145, 400, 175}));

  // No answer: both amounts read as 0.
  h.comm->tableInfo.clear();
  h.ctrl->RenderFrame();
  const GyBitmap& unanswered = h.viewport->PresentedImage();
  EXPECT_TRUE(SameIn(unanswered, Expected("Minimum bet: $0.00", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(unanswered, Expected("Maximum bet: $0.00", 120, 150, FW_NORMAL), {100, 145, 400, 175}));
}

}  // namespace
