// The table dialog: pictures by occupancy, the watch button on an empty
// table, the table's texts and the seat names by alignment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/render_fixture.h"

using namespace zel::test;
using ::testing::ElementsAre;

namespace {

constexpr std::uint32_t kTextRgb = 0xFFF9C1;  // the dialog's text colour 0xC1F9FF as RGB

class TableDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CZELCtrl& c = room.ctrl();
    CGyCard* card = room.h.card.get();
    room.AddCharacters(2);
    c.m_tabSeatSelection = MakeSprite(card, "tabsel", 8, 8, {0x123456});
    c.m_tabBackground = MakeSprite(card, "tabback", 8, 8, {0x654321});
    const char* buttons[] = {"alone", "watch", "floor"};
    for (int i = 0; i < 3; ++i) c.m_dialogButtons[i] = MakeSprite(card, buttons[i], 8, 8, {0x1, 0x2, 0x3}, 3);
    c.m_idleDealerInDialog = MakeSprite(card, "didle", 8, 8, {0x11, 0x12}, 2);
    c.m_playingDealerInDialog = MakeSprite(card, "dplaying", 8, 8, {0x21, 0x22}, 2);
    g_dialogGeometry = DialogGeometry{100, 50, 80, 0, 10, 300, 60, 5, 6};

    TableDialogLayout& l = c.m_dialogTables[0];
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
    l.idleDealer = c.m_idleDealerInDialog.get();
    l.playingDealer = c.m_playingDealerInDialog.get();
    l.characters = c.m_dialogCharacters.data();
    c.m_dialogTableCount = 1;
    c.m_dialogTable = 1005;
    c.m_dialogState = 1;
  }

  void AddSeat(std::int32_t tableId, std::int32_t seatNo, std::int32_t value, const std::string& name = "") {
    RoomSeat s;
    s.tableId = tableId;
    s.seatNo = seatNo;
    s.value = value;
    s.userName = name;
    room.ctrl().m_seats.push_back(s);
  }

  // "label:frame@x,y" of every sprite drawn, in order.
  std::vector<std::string> Drawn() {
    room.ClearCalls();
    room.ctrl().DrawTableDialog(room.h.viewport.get());
    std::vector<std::string> drawn;
    std::string frame = "-";
    for (const GyCall& call : room.h.gyCalls.calls) {
      if (call.op == "SetState" && !call.args.empty()) frame = std::to_string(call.args[0]);
      if (call.op == "Render" && call.kind != "viewport" && call.args.size() >= 2) {
        drawn.push_back(call.label + ":" + frame + "@" + std::to_string(call.args[0]) + "," +
                        std::to_string(call.args[1]));
        frame = "-";
      }
    }
    return drawn;
  }

  RenderRoom room;
};

TEST_F(TableDialogTest, EmptyTableShowsIdleDealerAndResetsTheWatchButton) {
  CZELCtrl& c = room.ctrl();
  AddSeat(1005, 1, -1);
  AddSeat(1006, 2, 1);  // another table
  c.m_hoverIndex = 1;
  c.m_buttonState = 2;
  EXPECT_THAT(Drawn(), ElementsAre("tabback:-@100,80", "tabsel:-@100,50", "table:0@105,86", "didle:1@140,91",
                                   "alone:0@110,350", "watch:0@170,350", "floor:0@230,350"));
  EXPECT_EQ(c.m_hoverIndex, -1);
  EXPECT_EQ(c.m_buttonState, 0);
}

TEST_F(TableDialogTest, OccupiedSeatsShowCharactersAndThePlayingDealer) {
  CZELCtrl& c = room.ctrl();
  AddSeat(1005, 1, 0);   // value 0 draws character 1
  AddSeat(1005, 3, 2);
  AddSeat(1005, 3, 1);   // a second record of seat 3 is not the one the server updates
  AddSeat(1005, 7, 9);   // seats 6 and 7 show like the others; 9 is past the characters
  AddSeat(1005, 8, 1);   // no such dialog seat
  AddSeat(1005, 0, 1);
  c.m_hoverIndex = 1;
  c.m_buttonState = 2;
  EXPECT_THAT(Drawn(), ElementsAre("tabback:-@100,80", "tabsel:-@100,50", "table:1@105,86", "dplaying:1@140,91",
                                   "dchar1:0@100,150", "dchar2:0@120,152", "dchar1:0@160,156", "alone:0@110,350",
                                   "watch:2@170,350", "floor:0@230,350"));
  EXPECT_EQ(c.m_hoverIndex, 1);

  c.m_hoverIndex = 2;
  c.m_buttonState = 1;
  const auto drawn = Drawn();
  EXPECT_EQ(drawn.back(), "floor:1@230,350");
}

TEST_F(TableDialogTest, OnlySeatsOfTheLayoutCountForTheTablePicture) {
  CZELCtrl& c = room.ctrl();
  c.m_dialogTables[0].seatCount = 2;
  AddSeat(1005, 3, 1);  // taken, but the layout shows two seats
  const auto drawn = Drawn();
  EXPECT_EQ(drawn[2], "table:0@105,86");
  EXPECT_EQ(drawn[3], "didle:1@140,91");
  // The table has a taken seat, so the watch button keeps its state.
  c.m_hoverIndex = 1;
  c.m_buttonState = 1;
  EXPECT_EQ(Drawn().back(), "floor:0@230,350");
  EXPECT_EQ(c.m_hoverIndex, 1);
}

TEST_F(TableDialogTest, EveryCoveringLayoutAsksForTheTableAndDraws) {
  CZELCtrl& c = room.ctrl();
  TableDialogLayout& second = c.m_dialogTables[1];
  second.firstTableId = 1005;
  second.lastTableId = 1005;
  second.tableSprite = MakeSprite(room.h.card.get(), "table2", 8, 8, {0x41});
  TableDialogLayout& other = c.m_dialogTables[2];
  other.firstTableId = 2000;
  other.lastTableId = 2999;
  other.tableSprite = MakeSprite(room.h.card.get(), "table3", 8, 8, {0x51});
  c.m_dialogTableCount = 3;
  const auto drawn = Drawn();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "table:0@105,86"), 1);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "table2:0@105,86"), 1);
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const std::string& s) { return s.rfind("table3", 0) == 0; }),
            0);
  const auto asked = room.h.comm->CallsOf("GetTableInfo");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_THAT(asked[0].args, ElementsAre("1005"));

  c.m_dialogTableCount = 100000;  // more than the layouts there are
  Drawn();
}

TEST(FormatAmount, CentsBelowOneUnitWholeUnitsAbove) {
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  struct Case {
    std::int32_t amount;
    const char* text;
  } cases[] = {{0, "$0.00"}, {5, "$0.05"}, {99, "$0.99"}, {100, "$1"}, {150, "$1"}, {199, "$1"}, {123456, "$1234"}};
  for (const Case& k : cases) EXPECT_EQ(FormatAmount(k.amount), k.text) << k.amount;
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

class DialogTextTest : public TableDialogTest {
 protected:
  void SetUp() override {
    TableDialogTest::SetUp();
    CZELCtrl& c = room.ctrl();
    // Only texts: no pictures over them.
    c.m_dialogTables[0].tableSprite.reset();
    c.m_dialogTables[0].idleDealer = nullptr;
    c.m_dialogTables[0].playingDealer = nullptr;
    c.m_tabBackground.reset();
    c.m_tabSeatSelection.reset();
    for (auto& b : c.m_dialogButtons) b.reset();
    c.m_characters.clear();
    g_characterCount = 0;
    g_dialogGeometry = DialogGeometry{};
  }
  // The viewport's pixels after drawing the dialog on black.
  const GyBitmap& DrawOnBlack() {
    room.h.viewport->FillRectangle(0);
    room.ctrl().DrawTableDialog(room.h.viewport.get());
    return *room.h.viewport->Bitmap();
  }
  MessageTexts texts;
};

// The same text drawn by itself, for comparison.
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

TEST_F(DialogTextTest, TableNumberAndAmountsThroughTheirMessages) {
  ASSERT_TRUE(texts.Loaded());
  CZELCtrl& c = room.ctrl();
  TableDialogLayout& l = c.m_dialogTables[0];
  l.seatCount = 0;
  l.tableNoTextPos = {20, 10};
  l.text2Pos = {20, 60};
  l.text3Pos = {20, 110};
  g_dialogGeometry.dialogX = 100;
  g_dialogGeometry.dialogY = 40;
  room.h.comm->tableInfo["1005"] = "\n1005\t99\t150\t2\tx";
  const GyBitmap& image = DrawOnBlack();
  EXPECT_TRUE(SameIn(image, Expected("Table 5", 120, 50, FW_BOLD), {100, 45, 400, 75}));
  EXPECT_TRUE(SameIn(image, Expected("Minimum bet: $0.99", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(image, Expected("Maximum bet: $1", 120, 150, FW_NORMAL), {100, 145, 400, 175}));
  EXPECT_FALSE(TextPixels(image, {120, 100, 400, 125}).Empty());
  EXPECT_EQ(l.textColour, 0xC1F9FFu);

  // No answer: both amounts read as 0.
  room.h.comm->tableInfo.clear();
  const GyBitmap& unanswered = DrawOnBlack();
  EXPECT_TRUE(SameIn(unanswered, Expected("Minimum bet: $0.00", 120, 100, FW_NORMAL), {100, 95, 400, 125}));
  EXPECT_TRUE(SameIn(unanswered, Expected("Maximum bet: $0.00", 120, 150, FW_NORMAL), {100, 145, 400, 175}));
}

TEST_F(DialogTextTest, NameBoxesFollowTheAlignment) {
  CZELCtrl& c = room.ctrl();
  TableDialogLayout& l = c.m_dialogTables[0];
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
  EXPECT_LE(clipped.maxX, 299);      // clipped to the 100-pixel box
  EXPECT_GE(clipped.maxX, 290);

  // An empty seat draws an empty name.
  c.m_seats[0].value = -1;
  EXPECT_TRUE(TextPixels(DrawOnBlack(), {0, 0, 800, 20}).Empty());
}

}  // namespace
