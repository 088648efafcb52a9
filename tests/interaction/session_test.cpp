// What crosses the boundary when a user points and clicks, played through the
// headless session runner: command texts and StartGame for every launch form,
// the indication popup's delay and placement, the dialog's buttons and seats,
// navigation arrows and the lock after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

// Games 2 (Multiplayer, alone as 7), 3 (Machine 11..13), 4 (kind 0), 5 and 7
// (Multiplayer). Table 2005 and 2006 have a dialog layout; the others start at once.
const char* const kRoom = R"(
const Games : G2, G3, G4, G5, G7;
const G2 : 2, Poker, Multiplayer, 7;
const G3 : 3, Slots, Machine, 11, 12, 13;
const G4 : 4, Other, None;
const G5 : 5, Dice, Multiplayer;
const G7 : 7, PokerAlone, Multiplayer;
const Tables : T2005, T3001, T3002, T4001, T5001, TEdge;
const T2005 : 2005, H2005, Box50x40, 0, Dealer;
const T3001 : 3001, H3001, Box40, 7, "Lucky";
const T3002 : 3002, H3002, Box40, 0;
const T4001 : 4001, H4001, Box40;
const T5001 : 5001, H5001, Box40;
const TEdge : 2006, HEdge, Box39x24;
vect2 H2005 : at (100, 100);
vect2 H3001 : at (300, 100);
vect2 H3002 : at (400, 100);
vect2 H4001 : at (500, 100);
vect2 H5001 : at (600, 100);
vect2 HEdge : at (760, 440);
vect2 Box50x40 : at (50, 40);
vect2 Box40 : at (40, 40);
vect2 Box39x24 : at (39, 24);
vect2 Dealer : at (110, 90);
const Seats : S1, S2, S3;
const S1 : 2005, 1, 0, Dealer, Box40;
const S2 : 2005, 2, 0, Dealer, Box40;
const S3 : 2005, 3, 0, Dealer, Box40;
const Navigators : N1, N2;
const N1 : NavAt, Arrow, "scripts\other.dsc";
const N2 : NavNoTarget, Arrow, "";
vect2 NavAt : at (700, 300);
vect2 NavNoTarget : at (650, 300);
sprite Arrow : arrow.bmp;
vect2 DialogPosition : at (150, 40);
vect2 ButtonPosition : at (20, 380);
const ButtonSpace : 120;
const DialogTable : L1;
const L1 : 2000, 2999, DlgTable, 0, Frames, CharPos, DealerPos, HitPos, HitSize;
sprite DlgTable : table.bmp;
const Frames : 0, 0, 0;
vect2 CharPos : at (10, 10) (60, 10) (110, 10);
vect2 DealerPos : at (50, 60);
vect2 HitPos : at (10, 10) (60, 10) (110, 10);
vect2 HitSize : at (40, 30);
sprite TabSeatSelection : tab.bmp;
sprite ButtonPlayAlone : button.bmp;
sprite ButtonWatch : button.bmp;
sprite ButtonCasinoFloor : button.bmp;
)";

// Button i of the dialog covers x 170 + 120 i .. 270 + 120 i, y 420 .. 450;
// seat area s covers x 160 + 50 (s - 1) .. 199 + 50 (s - 1), y 50 .. 79.

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("scripts/room.dsc", kRoom);
    WriteFile("scripts/other.dsc",
              "const Games : G3; const G3 : 3, Slots, Machine, 11;\n"
              "const Tables : T; const T : 3009, At, Box; vect2 At : at (300, 100); vect2 Box : at (40, 40);\n");
    WriteBmp24("arrow.bmp", SolidPicture(20, 20, 0x00FF00));
    WriteBmp24("button.bmp", SolidPicture(100, 30, 0x0000FF));
    WriteBmp24("table.bmp", SolidPicture(300, 200, 0x884422));
    WriteBmp24("tab.bmp", SolidPicture(100, 24, 0x448822));
  }

  // The trace of `session` (lines without their time member), after a
  // context and InitGame(1).
  std::vector<std::string> Run(const std::string& session) {
    WriteFile("session.txt", "context command=\ninit 1\n" + session);
    const std::string command = std::string(ZEL_SESSION_EXE) + " --root " + dir.Path() + " session.txt 2>session.err";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      // {"t":123,"x":...} -> {"x":...}
      const std::size_t comma = line.find(',');
      if (line.rfind("{\"t\":", 0) == 0 && comma != std::string::npos) line = "{" + line.substr(comma + 1);
      lines.push_back(line);
      line.clear();
    }
    EXPECT_EQ(pclose(pipe), 0) << "session failed:\n" << ReadFile("session.err");
    return lines;
  }

  // The lines that contain any of `keys`.
  static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      for (const std::string& key : keys) {
        if (line.find("\"" + key + "\"") != std::string::npos) {
          out.push_back(line);
          break;
        }
      }
    }
    return out;
  }

  static std::string Start(int game, const std::string& command) {
    return R"({"event":"StartGame","GameNo":)" + std::to_string(game) + R"(,"commandText":")" + command + "\"}";
  }

  TempDir dir;
};

// The finder lists the Multiplayer tables of this room and of the one its
// arrow leads to, live from the component while it is open.
TEST_F(SessionTest, FinderFiltersAndAChosenRowOpensItsTableInItsRoom) {
  WriteFile("scripts/other.dsc", R"(const RoomName : "Salon";
const Games : G4; const G4 : 4, Holdem, Multiplayer;
const Tables : T; const T : 4007, At, Box; vect2 At : at (300, 100); vect2 Box : at (40, 40);
const Seats : S1, S2; const S1 : 4007, 1, 0, At, Box; const S2 : 4007, 2, 0, At, Box;
vect2 DialogPosition : at (150, 40);
vect2 ButtonPosition : at (20, 380);
const ButtonSpace : 120;
const DialogTable : L1;
const L1 : 4000, 4999, DlgTable, 0, Frames, CharPos, DealerPos, HitPos, HitSize;
sprite DlgTable : table.bmp;
const Frames : 0, 0;
vect2 CharPos : at (10, 10) (60, 10);
vect2 DealerPos : at (50, 60);
vect2 HitPos : at (10, 10) (60, 10);
vect2 HitSize : at (40, 30);
sprite TabSeatSelection : tab.bmp;
sprite ButtonPlayAlone : button.bmp;
sprite ButtonWatch : button.bmp;
sprite ButtonCasinoFloor : button.bmp;
)");
  const auto lines =
      Only(Run("answer users 2005\\t5001\\t2006\\t4007 2005\\t1\\tP\\tann\\t1\\n4007\\t2\\tP\\tbob\\t1\\n\n"
               "answer tableinfo 4007 4007\\t100000\\t500000\\t0\\tw\n"
               "answer tableinfo 2005 2005\\t500\\t50000\\t0\\tw\n"
               "key f3\n"
               "finder filter stakes 1 100\n"
               "finder filter none\n"
               "finder filter kind poker\n"
               "key enter\n"
               "advance 300\n"  // the lock after a room change
               "key enter\n"),
           {"finder", "RegisterTables", "StartGame", "dialog"});
  const std::vector<std::string> expected = {
      R"({"comm":"RegisterTables","text":"2005\u00095001\u00092006"})",
      R"({"comm":"RegisterTables","text":"2005\u00095001\u00092006\u00094007"})",
      // Most free seats first: 2005 has two of three, 4007 one of two.
      R"({"finder":"filter","open":true,"rows":1,"tables":"2005"})",
      // The machines after the tables.
      R"({"finder":"filter","open":true,"rows":6,"tables":"2005 4007 2006 5001 3001 3002"})",
      R"({"finder":"filter","open":true,"rows":1,"tables":"4007"})",
      // Enter: the room's tables given back, the salon entered, the dialog open.
      R"({"comm":"RegisterTables","text":"2005\u00095001\u00092006"})",
      R"({"comm":"RegisterTables","text":"4007"})",
      R"({"dialog":"open","table":4007})",
      Start(4, "/TABLE:4007 /SEAT:1"),
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::min(lines.size(), expected.size())), expected);
}

// Left and Right step the game filter through the kinds of the tables read,
// round at either end, saying the filter and the row now selected.
TEST_F(SessionTest, TheFindersArrowKeysStepTheGameFilter) {
  const auto said = Only(Run("key f3\nkey right\nkey right\nkey right\nkey right\nkey left\n"), {"focus"});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Showing: blackjack", "Blackjack table 5, room"},     {"Showing: slots", "Lucky machine 1, room"},
      {"Showing: video poker", "Video Poker table 1, room"}, {"Showing: every game", "Blackjack table 5, room"},
      {"Showing: video poker", "Video Poker table 1, room"},
  };
  ASSERT_EQ(said.size(), expected.size() + 1) << "the finder's first row, then each step";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string fields = R"("name":")" + expected[i].first + R"(","description":")" + expected[i].second + "\"";
    EXPECT_NE(said[i + 1].find(fields), std::string::npos) << said[i + 1];
  }
}

// The slots filter lists the machines of every room, each free to play; a
// chosen one starts at once, in its own room, as a click on it there does.
TEST_F(SessionTest, TheFinderListsTheMachinesAsFreeAndStartsAChosenOne) {
  const auto lines = Only(Run("finder open\nfinder filter kind slots\nkey down\nkey down\nfinder choose 3\n"),
                          {"finder", "focus", "StartGame"});
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], R"({"finder":"open","open":true,"rows":6,"tables":"2005 2006 5001 3001 3002 3009"})");
  EXPECT_EQ(lines[3], R"({"finder":"filter","open":true,"rows":3,"tables":"3001 3002 3009"})");
  EXPECT_NE(lines[2].find(R"("name":"Lucky machine 1, room","description":"free to play")"), std::string::npos)
      << lines[2];
  EXPECT_NE(lines[5].find(R"("name":"Roulette machine 9, other","description":"free to play")"), std::string::npos)
      << lines[5];
  EXPECT_EQ(lines[6], Start(3, "/SUBTYPE:11"));
  EXPECT_EQ(lines[7], R"({"finder":"choose","row":3,"table":3009,"done":true})");
}

// Favourites are kept in the player's file from one run to the next; the
// finder can list only them.
TEST_F(SessionTest, TheFinderSpeaksThePlayersLanguage) {
  const std::string answers =
      "answer users 2005\\t5001\\t2006 2005\\t1\\tP\\tann\\t1\\n\n"
      "answer tableinfo 2005 2005\\t500\\t1000000\\t0\\tw\n";
  const auto english = Only(Run(answers + "key f3\n"), {"focus"});
  ASSERT_EQ(english.size(), 1u);
  EXPECT_NE(english[0].find(R"("name":"Blackjack table 5, room","description":"1 of 3 taken, $5 to $10000")"),
            std::string::npos)
      << english[0];
  const auto german = Only(Run("lang de\n" + answers + "key f3\n"), {"focus"});
  ASSERT_EQ(german.size(), 1u);
  EXPECT_NE(german[0].find(R"("name":"Blackjack, Tisch 5, room","description":"1 von 3 besetzt, 5 $ bis 10.000 $")"),
            std::string::npos)
      << german[0];
}

TEST_F(SessionTest, FavouritesLastAcrossRunsAndTheFinderCanListOnlyThem) {
  const std::string file = dir.Path() + "/config/favourites";
  ASSERT_EQ(setenv("ZEL_FAVOURITES", file.c_str(), 1), 0);
  const auto first =
      Only(Run("favourite add 2006\nfavourite add 2006\nfavourite add 5001\nfavourite remove 5001\n"), {"favourite"});
  EXPECT_EQ(first,
            (std::vector<std::string>{
                R"({"favourite":2006,"on":true,"changed":true})", R"({"favourite":2006,"on":true,"changed":false})",
                R"({"favourite":5001,"on":true,"changed":true})", R"({"favourite":5001,"on":false,"changed":true})"}));
  EXPECT_EQ(ReadFile(file), "2006\n");
  WriteFile(file, "2006\nnot a table\n2005\n");
  const auto second = Only(Run("key f3\nfinder filter favourites\nkey down\nkey space\n"), {"finder", "favourite"});
  EXPECT_EQ(second, (std::vector<std::string>{R"({"finder":"filter","open":true,"rows":2,"tables":"2005 2006"})"}));
  // Space took the second row's star away.
  EXPECT_EQ(ReadFile(file), "2005\n");
  unsetenv("ZEL_FAVOURITES");
}

// A seat alert at a full table fires once, when the component's users text
// shows a seat free there; an alert left too long ends without a word.
TEST_F(SessionTest, SeatAlertsFireWhenASeatFreesAtAFullTable) {
  const std::string full = "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t2\\tP\\tb\\t1\\n2005\\t3\\tP\\tc\\t1\\n\n";
  const std::string freed = "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t3\\tP\\tc\\t1\\n\n";
  const auto lines = Only(Run("alert 2005\n" + full + "tables 2005\nalert 2005\nalert 3001\nalert 9999\n" + freed +
                              "tables 2005\ntables 2005\nalert 2005\n" + full + "tables 2005\nalert 2005\n" +
                              "advance 600000\n" + freed + "tables 2005\n"),
                          {"alert", "SeatFree"});
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                R"({"alert":2005,"watching":false})",  // seats are free
                R"({"alert":2005,"watching":true})",
                R"({"alert":3001,"watching":false})",  // a machine: no seat to choose
                R"({"alert":9999,"watching":false})",
                R"({"event":"SeatFree","table":2005,"seat":2,"text":"A seat is free at Blackjack table 5: seat 2"})",
                R"({"alert":2005,"watching":false})",  // told already, and a seat is free
                R"({"alert":2005,"watching":true})",   // full again; this one runs out
            }));
}

// An alert's time is a setting: one asked after `alert time 30` still fires
// a moment before its thirty seconds, and one left longer ends without a word.
TEST_F(SessionTest, ASeatAlertEndsAfterTheTimeSet) {
  const std::string full = "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t2\\tP\\tb\\t1\\n2005\\t3\\tP\\tc\\t1\\n\n";
  const std::string freed = "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t3\\tP\\tc\\t1\\n\n";
  const std::string seatFree =
      R"({"event":"SeatFree","table":2005,"seat":2,"text":"A seat is free at Blackjack table 5: seat 2"})";
  const std::string watched = full + "tables 2005\nalert time 30\nalert 2005\n";
  EXPECT_EQ(Only(Run(watched + "advance 29900\n" + freed + "tables 2005\n"), {"SeatFree", "alertTime"}),
            (std::vector<std::string>{R"({"alertTime":30})", seatFree}));
  EXPECT_EQ(Only(Run(watched + "advance 30100\n" + freed + "tables 2005\n"), {"SeatFree"}), std::vector<std::string>{});
  // No time, or one beyond a day, is not a command.
  for (const char* bad : {"alert time 0\n", "alert time 86401\n", "alert time x\n"}) {
    WriteFile("session.txt", std::string("init 1\n") + bad);
    const std::string command = std::string(ZEL_SESSION_EXE) + " --root " + dir.Path() + " session.txt >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << bad;
  }
}

// The dialog of a full table offers the alert, by pointer and by keyboard.
TEST_F(SessionTest, AFullTablesDialogOffersTheSeatAlert) {
  const std::string full =
      "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t2\\tP\\tb\\t1\\n2005\\t3\\tP\\tc\\t1\\n\n"
      "tables 2005\n";
  const std::string freed = "answer users 2005 2005\\t1\\tP\\ta\\t1\\n2005\\t3\\tP\\tc\\t1\\n\ntables 2005\n";
  const std::string seatFree =
      R"({"event":"SeatFree","table":2005,"seat":2,"text":"A seat is free at Blackjack table 5: seat 2"})";
  // The offer lies under the amount lines: at (150, 60) in this dialog.
  EXPECT_EQ(Only(Run(full + "up 120 120\nup 160 65\n" + freed), {"SeatFree"}), std::vector<std::string>{seatFree});
  const auto keyed = Only(Run(full + "up 120 120\nkey 1\nkey shift-tab\nkey enter\n" + freed), {"SeatFree", "focus"});
  ASSERT_EQ(keyed.size(), 5u);
  EXPECT_NE(keyed[1].find(R"("kind":"offer","id":0,"name":"Tell me when a seat is free")"), std::string::npos);
  EXPECT_NE(keyed[2].find(R"("kind":"seat","id":1)"), std::string::npos);  // asked: back to the first seat
  EXPECT_EQ(keyed[4], seatFree);
  // A table with a free seat offers nothing to press.
  EXPECT_EQ(Only(Run("up 120 120\nup 160 65\n" + freed), {"SeatFree"}), std::vector<std::string>{});
}

// A room that asks for it has a star in its dialog: a click or Enter on it
// keeps the table as a favourite or lets it go.
TEST_F(SessionTest, TheDialogsStarKeepsTheTableAsAFavourite) {
  WriteFile("scripts/room.dsc", std::string(kRoom) + "const FavouriteStar : 1;\n");
  const std::string file = dir.Path() + "/favourites";
  ASSERT_EQ(setenv("ZEL_FAVOURITES", file.c_str(), 1), 0);
  // The star stands 80 to the right of the table number, at (230, 36) here.
  (void)Run("up 120 120\nup 240 45\n");
  EXPECT_EQ(ReadFile(file), "2005\n");
  const auto focus = Only(Run("up 120 120\nkey shift-tab\nkey enter\n"), {"focus"});
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_NE(focus[0].find(R"("kind":"star","id":0,"name":"A favourite table: press to take its star away")"),
            std::string::npos);
  EXPECT_NE(focus[1].find(R"("kind":"star","id":0,"name":"Keep this table as a favourite")"), std::string::npos);
  EXPECT_EQ(ReadFile(file), "");
  unsetenv("ZEL_FAVOURITES");
}

TEST_F(SessionTest, EveryLaunchFormFromTheRoom) {
  const auto lines = Only(Run("answer tableinfo 4001 4001\\t0\\t0\\t9\\tw\n"
                              "up 320 120\n"  // machine table with subtype 7
                              "up 540 140\n"  // kind 0 table: bottom-right corner is a hit; info subtype 9
                              "up 620 120\n"  // Multiplayer without a layout: its subtype 0 as the seat
                              "answer tableinfo 4001 \n"
                              "up 500 100\n"),  // kind 0, no subtype: empty text
                          {"StartGame"});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       Start(3, "/SUBTYPE:7"),
                       Start(4, "/SUBTYPE:9"),
                       Start(5, "/TABLE:5001 /SEAT:0"),
                       Start(4, ""),
                   }));
}

TEST_F(SessionTest, MachineWithoutSubtypeChoosesByTheTickCount) {
  // The runner's clock starts at 0: tick 0 picks 11, 1 picks 12, 2 picks 13.
  const auto lines = Only(Run("up 420 120\nadvance 1\nup 420 120\nadvance 1\nup 420 120\n"), {"StartGame"});
  EXPECT_EQ(lines,
            (std::vector<std::string>{Start(3, "/SUBTYPE:11"), Start(3, "/SUBTYPE:12"), Start(3, "/SUBTYPE:13")}));
}

TEST_F(SessionTest, DialogButtonsAndSeats) {
  const auto lines = Only(Run("up 120 120\n"                                            // opens the dialog of 2005
                              "down 180 430\nmove 600 200\nmove 180 430\nup 180 430\n"  // moved off and back: nothing
                              "up 200 60\n"                                             // right edge of seat 1: nothing
                              "up 160 80\n"  // bottom edge of seat 1: nothing
                              "up 160 50\n"  // top-left corner of seat 1
                              "up 120 120\n"
                              "down 180 430\nup 215 60\n"  // released over seat 2: the button fires
                              "up 120 120\n"
                              "down 300 430\nup 300 430\n"  // watch with no seat taken: reset by the paint
                              "tables 2005\n"
                              "answer users 2005 2005\\t1\\tP\\tann\\t1\n"
                              "tables 2005\n"
                              "down 300 430\nup 300 430\n"  // watch
                              "up 120 120\n"
                              "down 420 430\nup 420 430\n"),  // back to the casino floor
                          {"StartGame", "dialog"});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"dialog":"open","table":2005})",
                       Start(2, "/TABLE:2005 /SEAT:1"),
                       R"({"dialog":"close"})",
                       R"({"dialog":"open","table":2005})",
                       Start(7, "/TABLE:7005 /SEAT:0"),
                       R"({"dialog":"close"})",
                       R"({"dialog":"open","table":2005})",
                       Start(2, "/TABLE:2005 /SEAT:0"),
                       R"({"dialog":"close"})",
                       R"({"dialog":"open","table":2005})",
                       R"({"dialog":"close"})",
                   }));
}

TEST_F(SessionTest, IndicationShowsAfterItsDelayBesideThePointerAndInsideTheControl) {
  const auto lines =
      Run("answer tableinfo 2005 2005\\t150000\\t500\\t0\\tw\n"
          "move 120 120\nadvance 249\nadvance 1\n"
          "move 10 10\n"                                          // off the table: hidden
          "move 120 120\nadvance 100\nmove 10 10\nadvance 500\n"  // left within 250 ms: never visible
          "move 798 463\nadvance 250\n");                         // near the corner: kept inside the control
  const auto popup = Only(lines, {"indicator"});
  ASSERT_EQ(popup.size(), 7u);
  EXPECT_EQ(popup[1], R"({"indicator":"visible"})");
  EXPECT_EQ(popup[2], R"({"indicator":"hide"})");
  EXPECT_EQ(popup[4], R"({"indicator":"hide"})");
  EXPECT_EQ(popup[6], R"({"indicator":"visible"})");

  // 20 below the pointer, its size the text's plus 10.
  const std::string text = "Blackjack\\u000ALive table, table 5\\u000AMinimum bet: $1500\\u000AMaximum bet: $5";
  EXPECT_EQ(popup[0].rfind(R"({"indicator":"show","text":")" + text + R"(","x":120,"y":140,"w":)", 0), 0u) << popup[0];
  EXPECT_EQ(popup[3], popup[0]);
  // Table 2006 has no label: the default name of game 2, and no info.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(popup[5].c_str(), R"({"indicator":"show","text":"Blackjack","x":%d,"y":%d,"w":%d,"h":%d})", &x,
                        &y, &w, &h),
            4)
      << popup[5];
  EXPECT_EQ(x + w, 800);
  EXPECT_EQ(y + h, 465);
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 10);
}

TEST_F(SessionTest, NavigationArrowLoadsItsRoomAndLocksInput) {
  const auto lines =
      Run("up 720 320\n"               // bottom-right corner of the arrow
          "up 320 120\nadvance 299\n"  // locked: nothing happens
          "up 320 120\nadvance 1\n"
          "up 320 120\n");  // the other room's machine table
  // State records come at the end of the line that caused them.
  EXPECT_EQ(Only(lines, {"room", "cursor", "StartGame"}),
            (std::vector<std::string>{R"({"cursor":"wait"})", R"({"cursor":"arrow"})",
                                      R"({"room":"load","script":"scripts\\other.dsc"})", Start(3, "/SUBTYPE:11")}));
}

TEST_F(SessionTest, ArrowsAreHighlightedOnlyWithATarget) {
  const auto repaints = [this](const std::string& session) { return Only(Run(session), {"repaint"}).size(); };
  const std::size_t none = repaints("");
  EXPECT_EQ(repaints("move 660 310\n"), none);      // an arrow without a target is no arrow
  EXPECT_EQ(repaints("move 700 300\n"), none + 1);  // top-left corner of the real one
  EXPECT_EQ(repaints("move 721 300\n"), none);      // one past its right edge
}

}  // namespace
}  // namespace zel::test
