// The component's reports: TablesUpdated clears the named tables' seats and
// writes the users answer into them; JackpotsUpdated moves the meters.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "link/component_updates.h"
#include "link/jackpot_memory.h"
#include "link/room_lookup.h"
#include "room/jackpot_meter.h"
#include "tests/common/message_texts.h"
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

RoomTable Table(std::int32_t id) {
  RoomTable t;
  t.id = id;
  return t;
}

RoomSeat Seat(std::int32_t tableId, std::int32_t seatNo) {
  RoomSeat s;
  s.tableId = tableId;
  s.seatNo = seatNo;
  s.status = 'P';
  s.value = 9;
  s.userName = "old";
  return s;
}

// The seat rules on a room value: the named tables cleared, then the users
// text written, as the control does on TablesUpdated.
class SeatUpdates : public ::testing::Test {
 protected:
  SeatUpdates() {
    room.tables = {Table(1001), Table(1002), Table(2001)};
    // Seat 1 of table 1002 appears twice: only the first record is written.
    room.seats = {Seat(1001, 1), Seat(1001, 2), Seat(1002, 1), Seat(1002, 1), Seat(2001, 1), Seat(0, 1)};
  }

  void Update(std::string_view tableList, std::string_view users) {
    zel::link::ClearNamedTables(room, lookup, tableList);
    zel::link::ApplyUsersText(room, lookup, users);
  }

  void ExpectSeat(std::size_t i, char status, std::int32_t value, const std::string& name) {
    SCOPED_TRACE("seat index " + std::to_string(i));
    EXPECT_EQ(room.seats[i].status, status);
    EXPECT_EQ(room.seats[i].value, value);
    EXPECT_EQ(room.seats[i].userName, name);
  }

  Room room;
  RoomLookup lookup;
};

TEST_F(SeatUpdates, ClearsNamedTablesAndWritesTheUsersAnswer) {
  Update("1001",
         "1001\t1\tP\tann\t3\n"
         "1001\t9\tP\tghost\t4\n"      // no such seat
         "7777\t1\tP\tnobody\t5\n"     // no such table
         "\r\t1002\t1\tQ\tbob\t2\r\n"  // breaks at the line start are skipped
         "1002\t1\tR\tcarl\t6\n");     // the later line for a seat wins

  ExpectSeat(0, 'P', 3, "ann");
  ExpectSeat(1, 'N', -1, "");  // named, not in the answer
  ExpectSeat(2, 'R', 6, "carl");
  ExpectSeat(3, 'P', 9, "old");  // the second record of that seat number is never found
  ExpectSeat(4, 'P', 9, "old");  // not named, not answered
  ExpectSeat(5, 'P', 9, "old");
}

TEST_F(SeatUpdates, ShortLinesAndListEdges) {
  // Only table and seat: the seat is set to the defaults.
  Update("2001", "2001\t1");
  ExpectSeat(4, 'N', -1, "");
  ExpectSeat(0, 'P', 9, "old");

  // A trailing tab reads one more id, 0, whose seat is cleared although no table has that id.
  Update("1002\t", "");
  ExpectSeat(2, 'N', -1, "");
  ExpectSeat(5, 'N', -1, "");

  // Empty lists and tables without seats clear nothing.
  Update("", "");
  Update("5555\t\t6666", "");
  ExpectSeat(0, 'P', 9, "old");
}

TEST_F(SeatUpdates, LongNamesAreCutAndOddBytesKept) {
  Update("1001", "1001\t1\t\xE9\t" + std::string(400, 'z') + "\t2\n1001\t2\tP\t\x80\xFF\t-1");
  ExpectSeat(0, '\xE9', 2, std::string(299, 'z'));
  ExpectSeat(1, 'P', -1, "\x80\xFF");
}

// The same on a lobby: three tables with two seats each.
class TablesUpdatedTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteFile("scripts/room.dsc",
              "const Tables : T1, T2, T3; const T1 : 1001; const T2 : 1002; const T3 : 2001;\n"
              "const Seats : S1, S2, S3, S4, S5, S6;\n"
              "const S1 : 1001, 1; const S2 : 1001, 2; const S3 : 1002, 1; const S4 : 1002, 2;\n"
              "const S5 : 2001, 1; const S6 : 2001, 2;\n");
  }
  // The seats that have a user, as "table/seat name".
  std::vector<std::string> Seated() const {
    std::vector<std::string> seated;
    for (const RoomSeat& seat : TheRoom().seats) {
      if (!seat.userName.empty()) {
        seated.push_back(std::to_string(seat.tableId) + "/" + std::to_string(seat.seatNo) + " " + seat.userName);
      }
    }
    return seated;
  }
};

TEST_F(TablesUpdatedTest, AsksForTheListsUsersAndRepaintsEveryTime) {
  h.comm->users["1001"] = "1001\t1\tP\tann\t3\n1002\t2\tP\tbob\t4";
  h.comm->FireTablesUpdated("1001");
  EXPECT_EQ(Seated(), (std::vector<std::string>{"1001/1 ann", "1002/2 bob"}));
  ASSERT_EQ(h.comm->CallsOf("GetUsers").size(), 1u);
  EXPECT_EQ(h.comm->CallsOf("GetUsers")[0].args[0], "1001");
  EXPECT_EQ(PostedPaints(), 1);

  // The list goes to GetUsers unchanged; an empty list still asks and still repaints.
  h.comm->FireTablesUpdated("1002\t");
  h.comm->FireTablesUpdated("");
  EXPECT_EQ(h.comm->CallsOf("GetUsers")[1].args[0], "1002\t");
  EXPECT_EQ(h.comm->CallsOf("GetUsers")[2].args[0], "");
  EXPECT_EQ(PostedPaints(), 3);
  EXPECT_EQ(Seated(), (std::vector<std::string>{"1001/1 ann"}));
}

TEST_F(TablesUpdatedTest, ANewRoomIsLookedUpAfresh) {
  h.comm->defaultUsers = "1001\t1\tA\tann\t1";
  h.comm->FireTablesUpdated("1001");
  EXPECT_EQ(Seated(), (std::vector<std::string>{"1001/1 ann"}));

  // Another room of the same size whose ids differ: a room load invalidates
  // the indexes, even when the arrays keep their storage.
  WriteFile("scripts/other.dsc",
            "const Tables : T1, T2, T3; const T1 : 3001; const T2 : 3002; const T3 : 3003;\n"
            "const Seats : S1, S2, S3, S4, S5, S6;\n"
            "const S1 : 3001, 1; const S2 : 3001, 2; const S3 : 3002, 1; const S4 : 3002, 2;\n"
            "const S5 : 3003, 1; const S6 : 3003, 2;\n");
  Ctrl().LoadRoom("scripts\\other.dsc");
  ASSERT_EQ(TheRoom().seats.size(), 6u);
  h.comm->defaultUsers = "3002\t2\tB\tbob\t4\n1001\t1\tA\tann\t1";
  h.comm->FireTablesUpdated("3002");
  EXPECT_EQ(Seated(), (std::vector<std::string>{"3002/2 bob"}));
}

// The jackpot rules on a room value with meters made without pictures.
class JackpotUpdates : public ::testing::Test {
 protected:
  void AddJackpot(std::int32_t id, bool withMeter = true) {
    RoomJackpot jackpot;
    jackpot.id = id;
    if (withMeter) {
      jackpot.meter = std::make_unique<CJackpotMeter>("", "", "", "", "", std::vector<std::int32_t>{}, 0, 0, "", 0,
                                                      nullptr, nullptr);
    }
    room.jackpots.push_back(std::move(jackpot));
  }
  CJackpotMeter& Meter(std::size_t i) { return *room.jackpots[i].meter; }

  Room room;
};

TEST_F(JackpotUpdates, LinesReachEveryMeterOfTheirId) {
  AddJackpot(7);
  AddJackpot(8);
  AddJackpot(7);
  AddJackpot(7, false);
  Meter(1).shown = 1000;
  zel::link::ApplyJackpotLines(room, "\r\n7\t50\r\n\t8\t20\n9\t999\n8\n\n");
  EXPECT_EQ(Meter(0).target, 50);
  EXPECT_EQ(Meter(0).shown, 0);  // 50 - 100 is below what it shows
  EXPECT_EQ(Meter(2).target, 50);
  EXPECT_EQ(Meter(1).target, 20);  // "8" alone changes nothing
  EXPECT_EQ(Meter(1).shown, 20);

  // Amounts near the 32-bit ends: no overflow in the start rule.
  Meter(0).target = 0;
  Meter(0).shown = 0;
  zel::link::ApplyJackpotLines(room, "7\t-2147483648");
  EXPECT_EQ(Meter(0).shown, INT32_MIN);
  EXPECT_EQ(Meter(0).target, INT32_MIN);
}

// A room with one meter, id 7 (without pictures: it never counts by itself).
class JackpotsUpdatedTest : public InteractionTest {
 protected:
  void WriteRoom() override { WriteFile("scripts/room.dsc", "const Jackpots : J1;\nconst J1 : 7, Meter, Corners;\n"); }
  const CJackpotMeter& Meter() const { return *TheRoom().jackpots.at(0).meter; }
};

TEST_F(JackpotsUpdatedTest, FirstAmountStartsCloseAndFallsAreImmediate) {
  ASSERT_EQ(TheRoom().jackpots.size(), 1u);
  ASSERT_NE(TheRoom().jackpots[0].meter, nullptr);
  struct Step {
    const char* lines;
    std::int32_t shown, target;
  };
  const Step steps[] = {
      {"7\t500", 400, 500},  // a fresh meter starts 100 below
      {"7\t300", 300, 300},  // a fall is shown at once
      {"7\t450", 300, 450},  // a rise is counted up by the tick
      {"", 300, 450},        // an empty report changes nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.lines);
    h.comm->FireJackpotsUpdated(s.lines);
    EXPECT_EQ(Meter().shown, s.shown);
    EXPECT_EQ(Meter().target, s.target);
  }
  EXPECT_EQ(PostedPaints(), 0);
}

TEST_F(JackpotsUpdatedTest, ARoomEnteredAgainShowsTheLastAmountsAtOnce) {
  h.comm->FireJackpotsUpdated("7\t87615\n9\t20\n");
  Ctrl().LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(Meter().shown, 87615);
  EXPECT_EQ(Meter().target, 87615);
  // The next report counts on from there.
  h.comm->FireJackpotsUpdated("7\t87700\n");
  EXPECT_EQ(Meter().shown, 87615);
  EXPECT_EQ(Meter().target, 87700);
}

// What the lobby announced, one "name|x,y,w,h" per FocusChanged.
class Announcements : public ZelEventSink {
 public:
  void FocusChanged(const char* name, const char*, int x, int y, int w, int h) override {
    lines.push_back(std::string(name) + "|" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                    "," + std::to_string(h));
  }
  std::vector<std::string> lines;
};

class JackpotWinTest : public JackpotsUpdatedTest {
 protected:
  void SetUp() override {
    JackpotsUpdatedTest::SetUp();
    Ctrl().AttachEvents(&said);
  }
  void TearDown() override { Ctrl().DetachEvents(&said); }
  const std::vector<zel::render::MeterNote>& Notes() { return Ctrl().interaction().meterNotes; }
  // The note's dim flag on each of `ticks` ticks of 50 ms.
  std::vector<bool> DimOverTicks(int ticks) {
    std::vector<bool> dims;
    for (int i = 0; i < ticks; ++i) {
      h.Advance(50);
      dims.push_back(!Notes().empty() && Notes()[0].dim);
    }
    return dims;
  }
  MessageTexts texts;
  Announcements said;
};

TEST_F(JackpotWinTest, AFallIsAWinNotedOnTheMeterAndAnnouncedForAFewSeconds) {
  ASSERT_TRUE(texts.Loaded());
  h.comm->FireJackpotsUpdated("7\t87615\n");
  EXPECT_TRUE(Notes().empty());  // a first amount is no win
  h.comm->FireJackpotsUpdated("7\t87700\n");
  EXPECT_TRUE(Notes().empty());  // nor is a rise
  h.comm->FireJackpotsUpdated("7\t50010\n");
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].text, "Jackpot won: $87,700");
  EXPECT_EQ(Notes()[0].jackpotId, 7);
  ASSERT_EQ(said.lines.size(), 1u);
  EXPECT_EQ(said.lines[0].substr(0, said.lines[0].find('|')), "Jackpot won: $87,700");
  EXPECT_EQ(Meter().shown, 50010);  // the meter itself drops at once, as before
  // It alternates while it shows, then goes.
  const std::vector<bool> dims = DimOverTicks(20);
  EXPECT_NE(std::count(dims.begin(), dims.end(), true), 0);
  EXPECT_NE(std::count(dims.begin(), dims.end(), false), 0);
  h.Advance(4000);
  EXPECT_TRUE(Notes().empty());
  // A win of a jackpot this room has no meter for says nothing.
  h.comm->FireJackpotsUpdated("8\t500\n");
  h.comm->FireJackpotsUpdated("8\t100\n");
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(said.lines.size(), 1u);
}

TEST_F(JackpotWinTest, UnderReducedMotionTheNoteHoldsStill) {
  Send(zel::LobbyMsgMotion, 1);
  h.comm->FireJackpotsUpdated("7\t900\n");
  h.comm->FireJackpotsUpdated("7\t100\n");
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(DimOverTicks(40), std::vector<bool>(40, false));
  h.Advance(4000);
  EXPECT_TRUE(Notes().empty());
}

TEST(JackpotMemory, WinsAreFallsBelowTheLastAmountAndIdsAreBounded) {
  zel::link::JackpotMemory memory;
  EXPECT_TRUE(memory.Remember("1\t500\n2\t70\n").empty());
  EXPECT_EQ(memory.Remember("1\t400\n2\t80\nx\n1\t300"), (std::vector<zel::link::JackpotWin>{{1, 500}, {1, 400}}));
  EXPECT_EQ(memory.AmountOf(1), 300);
  EXPECT_EQ(memory.AmountOf(3), std::nullopt);
  std::string many;
  for (int id = 100; id < 100 + 2 * static_cast<int>(zel::link::JackpotMemory::kMaxJackpots); ++id) {
    many += std::to_string(id) + "\t5\n";
  }
  EXPECT_TRUE(memory.Remember(many).empty());
  EXPECT_EQ(memory.size(), zel::link::JackpotMemory::kMaxJackpots);
}

}  // namespace
}  // namespace zel::test
