// Scene scripts: the fuzz corpora replayed through the script reader and a
// whole room, and rooms at and just past the model's fixed capacities (100
// game slots, 100 dialog layouts, 7 seats per layout, 500 characters), with
// very long user names and ten thousand jackpot meters. Past a capacity the
// extra objects are dropped; what fits works as usual.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "include/zel/component.h"
#include "tests/common/lobby_harness.h"
#include "tests/robustness/seat_of.h"

namespace zel::test {
namespace {

// Takes only the regular files directly in the fuzzer's folder, without descending into
// subfolders. The directory iterator gives no fixed order, so the paths are sorted to replay the
// seeds in the same order on every machine. An empty folder gives an empty vector, which the
// callers reject with an assertion so that a replay of nothing cannot pass.
std::vector<std::filesystem::path> CorpusFiles(const std::string& fuzzer) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZEL_CORPUS_DIR) + "/" + fuzzer)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What must hold after any room load.
void ExpectModelInBounds(const CZELCtrl& ctrl) {
  const Room& room = ctrl.room();
  EXPECT_LE(room.dialogLayouts.size(), static_cast<std::size_t>(kMaxDialogLayouts));
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    EXPECT_GE(layout.seatCount, 0);
    EXPECT_LE(layout.seatCount, kMaxDialogSeats);
  }
  EXPECT_LE(room.characters.size(), static_cast<std::size_t>(kMaxCharacters));
  // The dialog draws any character it counts: each has both its pictures.
  for (const RoomCharacter& character : room.characters) {
    EXPECT_NE(character.roomSprite, nullptr);
    EXPECT_NE(character.dialogSprite, nullptr);
  }
}

// Points at, presses on and releases over every table, navigator and dialog
// seat and button, with paints and timers in between.
void VisitEverything(LobbyHarness& h) {
  zel::win::HeadlessWindow& w = *h.Window();
  // The pump after the release lets the posted work run before the next step looks at the
  // control's state.
  auto click = [&](int x, int y) {
    h.win.DeliverPointerMove(w, x, y);
    h.win.DeliverPointerDown(w, x, y);
    h.win.DeliverPointerUp(w, x, y);
    h.Pump();
  };
  const std::vector<RoomTable> tables = h.ctrl->room().tables;  // a launch or room change may replace them
  // The coordinates come from the copy, so after a click that replaced the room the remaining ones
  // still go to the old tables' positions, whatever is there now.
  for (const RoomTable& t : tables) {
    h.win.DeliverPointerMove(w, t.hitX + t.hitWidth / 2, t.hitY + t.hitHeight / 2);
    h.Advance(260);
    // Clicks one pixel inside the top left corner, where the move above went to the centre: a
    // table at (10, 10) of 100 by 100 is pointed at in (60, 60) and clicked at (11, 11).
    click(t.hitX + 1, t.hitY + 1);
    // A click need not open a dialog: a table that no layout covers starts its game at once.
    if (h.ctrl->interaction().DialogOpen()) {
      const DialogGeometry g = h.ctrl->room().dialogGeometry;
      for (const TableDialogLayout& layout : h.ctrl->room().dialogLayouts) {
        if (!layout.Covers(h.ctrl->interaction().dialogTable)) continue;
        // Runs to the fixed capacity and not to the layout's seatCount, so the positions of unused
        // seats are pointed at as well. The seats are only pointed at, not clicked, and the open
        // dialog is checked again before every move.
        for (int s = 0; s < kMaxDialogSeats && h.ctrl->interaction().DialogOpen(); ++s) {
          // Seat positions are relative to the dialog: with the dialog at (100, 20), a seat at
          // (240, 0) is pointed at in (340, 20).
          h.win.DeliverPointerMove(w, g.dialogX + layout.seatHitPos[static_cast<std::size_t>(s)].x,
                                   g.dialogY + layout.seatHitPos[static_cast<std::size_t>(s)].y);
          h.Pump();
        }
        break;
      }
      // Closes the dialog with the host's message instead of a button, so it works for rooms whose
      // script defines no buttons, and the next table is not approached through an open dialog.
      h.win.DeliverHostMessage(w, zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0);
      h.Pump();
    }
  }
  h.Advance(500);
  h.Pump();
  // A corpus room may have no navigator, and front() of an empty vector is undefined. Only the
  // first navigator is clicked. That click may load another room and invalidate n, so n is not
  // used after its coordinates have been passed by value.
  if (!h.ctrl->room().navigators.empty()) {
    const RoomNavigator& n = h.ctrl->room().navigators.front();
    click(n.x, n.y);
    h.Advance(400);
    h.Pump();
  }
}

void IgnoreNotice(void*, const char*, const char*) {}

TEST(ScriptCorpus, EveryScriptSeedReadsIntoASortedTable) {
  TempDir dir;
  SetNoticeHook(&IgnoreNotice, nullptr);
  const std::vector<std::filesystem::path> seeds = CorpusFiles("fuzz_script");
  ASSERT_FALSE(seeds.empty());
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.filename().string());
    const std::string input = ReadFile(seed.string());
    // As the fuzz target does: after "#B#" comes the included B.dsc.
    const std::size_t split = input.find("#B#");
    // Without the marker, split is npos and substr(0, npos) keeps the whole input.
    WriteFile("a.dsc", input.substr(0, split));
    // Skips the marker's three characters: "x#B#y" puts "x" in a.dsc and "y" in B.dsc. A seed
    // without the marker still writes an empty B.dsc, otherwise it would include the one left by
    // the seed before it.
    WriteFile("B.dsc", split == std::string::npos ? std::string() : input.substr(split + 3));
    CScript script;
    script.Load("a.dsc");
    // Comparing neighbours is enough to show the order of the whole table. Starting at 1 makes
    // tables of no or one entry pass without a comparison, and equal neighbours are allowed
    // because a script may define the same entry twice.
    for (std::size_t i = 1; i < script.entries.size(); ++i) {
      EXPECT_LE(CompareEntries(script.entries[i - 1], script.entries[i]), 0);
    }
    for (const CScriptEntry& e : script.entries) {
      // Compares with CompareEntries and not by address, since among duplicates Find may return
      // another entry than e. The temporary strings live until the end of the statement, so the
      // pointers stay valid during the call.
      EXPECT_EQ(CompareEntries(script.Find(std::string(e.type()).c_str(), std::string(e.name()).c_str()), e), 0);
    }
  }
  SetNoticeHook(nullptr, nullptr);
}

TEST(ScriptCorpus, EveryRoomSeedLoadsAndRunsAsARoom) {
  const std::vector<std::filesystem::path> seeds = CorpusFiles("fuzz_room");
  ASSERT_FALSE(seeds.empty());
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.filename().string());
    // A new harness for each seed, so that no room, user or jackpot carries over from one script
    // to the next.
    LobbyHarness h;
    // The fuzz target's scratch files, so that the seeds' names find pictures.
    for (int n = 1; n <= 3; ++n) {
      WriteBmp24("r" + std::to_string(n) + ".bmp", SolidPicture(8, 4, 0x336699));
      WriteBmp24("d" + std::to_string(n) + ".bmp", SolidPicture(4, 4, 0x996633));
    }
    WriteBmp24("bg.bmp", SolidPicture(16, 10, 0x123456));
    WriteBmp24("strip.bmp", SolidPicture(4, 33, 0xFFFFFF));
    WriteBmp8("mask.ms8", SolidPicture(8, 4, 0x808080));
    // Starts like a bitmap but is shorter than the 14 byte file header of one. The length is
    // passed because the text holds zero bytes: without it the string would end after three
    // characters.
    WriteFile("bad.bmp", std::string("BM\x10\x00\x00\x00garbage", 13));
    WriteWav16("s.wav", Tone(8000, 1, 0.01, 440));
    WriteFile("scripts/room.dsc", ReadFile(seed.string()));
    // One user per line: table id, seat number, S, user name and character number, separated by
    // tabs.
    h.comm->defaultUsers = "1001\t1\tS\tAnn\t1\n1001\t2\tS\tBob\t2\n";
    h.comm->defaultTableInfo = "1001\t100\t200\t3\tx";
    // Holds for malformed scripts too: whatever the seed contains, the room must initialise with
    // 0.
    EXPECT_EQ(h.InitGame(1), 0);
    ExpectModelInBounds(*h.ctrl);
    h.comm->FireTablesUpdated("1001\t2001");
    h.comm->FireJackpotsUpdated("7\t5000\n");
    VisitEverything(h);
    // Checked a second time because the visit may have changed or replaced the room.
    ExpectModelInBounds(*h.ctrl);
  }
}

// --- capacities -------------------------------------------------------------------

std::string List(const std::string& type, const std::string& name, const std::vector<std::string>& items) {
  std::string s = type + " " + name + " : ";
  // The separator goes before every item but the first, so {"G2", "G3"} under "const" and "Games"
  // becomes "const Games : G2, G3;".
  for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
  return s + ";\n";
}

TEST(Capacities, GameNumbersPastTheHundredSlotsAreSkipped) {
  LobbyHarness h;
  WriteSmallRoom();  // pictures
  std::string script =
      "sprite ButtonPlayAlone : \"pics\\button.bmp\", 3, 1;\n"
      "sprite ButtonWatch : \"pics\\button.bmp\", 3, 1;\n"
      "vect2 DialogPosition : at (100, 20);\nvect2 ButtonPosition : at (30, 386);\nconst ButtonSpace : 160;\n";
  std::vector<std::string> games;
  // Runs to 100 inclusive: slots are numbered 0 to 99, so game 100 is the first without one.
  for (int g = 0; g <= 100; ++g) {
    games.push_back("G" + std::to_string(g));
    // The last number tells the games apart: game 99 gets 100 % 100 = 0 and game 100 gets 101 %
    // 100 = 1. Had game 100 been written over the last slot, the check of games[99] below would
    // find 1 instead of 0.
    script += "const G" + std::to_string(g) + " : " + std::to_string(g) + ", x, Multiplayer, " +
              std::to_string((g + 1) % 100) + ";\n";
  }
  // The only game of kind Machine, so if it landed in a slot the check of the kinds would show it.
  script += "const GMinus : -1, x, Machine, 5;\n";
  games.push_back("GMinus");
  script += List("const", "Games", games);
  // Tables of game 99, of the skipped game 100 and of a negative id.
  script +=
      "const Tables : T99, T100, TNeg;\n"
      "const T99 : 99001, A1, Size, 0, A1, 0;\n"
      "const T100 : 100001, A2, Size, 0, A2, 0;\n"
      "const TNeg : -5001, A3, Size, 0, A3, 0;\n"
      "vect2 A1 : at (10, 10);\nvect2 A2 : at (200, 10);\nvect2 A3 : at (400, 10);\n"
      "vect2 Size : at (100, 100);\n"
      "const DialogTable : L;\nconst L : 99000, 101000, Pic;\n";
  // Layout L covers tables 99000 to 101000, so T99 and T100 have a dialog and TNeg has none.
  WriteFile("scripts/room.dsc", script);
  h.comm->defaultTableInfo = "100001\t1\t2\t3\tx";
  h.InitGame(1);
  for (int g = 0; g < kGameSlotCount; ++g) {
    EXPECT_EQ(h.ctrl->room().games[static_cast<std::size_t>(g)].kind, GameKindMultiplayer) << g;
  }
  EXPECT_EQ(h.ctrl->room().games[99].numbers, std::vector<std::int32_t>{0});
  // Skipping a game does not drop its tables: T100 and TNeg are still in the room and can be
  // clicked.
  ASSERT_EQ(h.ctrl->room().tables.size(), 3u);
  VisitEverything(h);
  // Play alone on the table of game 100: there is no slot for it to look up.
  h.win.DeliverPointerUp(*h.Window(), 250, 50);
  // T100 spans (200, 10) to (300, 110), so the release at (250, 50) hits it. This is an assertion
  // because the button steps below mean nothing without an open dialog.
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  h.Pump();
  for (int button : {0, 1}) {
    // Dialog x 100, button x 30 and a step of 160 per button, then 5 pixels inside: 135 for the
    // first button and 295 for the second.
    const int x = 100 + 30 + 160 * button + 5;
    h.win.DeliverPointerUp(*h.Window(), 250, 50);  // (re)open
    h.win.DeliverPointerMove(*h.Window(), x, 20 + 386 + 5);
    h.win.DeliverPointerDown(*h.Window(), x, 20 + 386 + 5);
    // Proves that the pointer really is on the button. Without it, a wrong position would let the
    // release below miss and the test pass without reaching the game lookup.
    EXPECT_EQ(h.ctrl->interaction().button, zel::render::ButtonState::Pressed);
    h.win.DeliverPointerUp(*h.Window(), x, 20 + 386 + 5);
    h.Pump();
  }
  ExpectModelInBounds(*h.ctrl);
}

TEST(Capacities, LayoutsPastAHundredAreDroppedAndSeatsPastSeven) {
  LobbyHarness h;
  WriteSmallRoom();  // pictures
  std::string script =
      "const Games : G2, G3;\nconst G2 : 2, x, Multiplayer;\nconst G3 : 3, x, Multiplayer;\n"
      "vect2 DialogPosition : at (100, 20);\nvect2 ButtonPosition : at (30, 386);\nconst ButtonSpace : 160;\n"
      "sprite ButtonCasinoFloor : \"pics\\button.bmp\", 3, 1;\n"
      "sprite ButtonPlayAlone : \"pics\\button.bmp\", 3, 1;\n"
      "sprite ButtonWatch : \"pics\\button.bmp\", 3, 1;\n"
      "sprite CharacterInRoom : \"pics\\room%d.bmp\", 4, 1;\n"
      "sprite CharacterInDialog : \"pics\\dlg%d.bmp\", 2, 1;\n"
      "sprite DialogPic : \"pics\\dlg_table.bmp\", 2, 1;\n"
      "const Frames8 : 0, 1, 0, 1, 0, 1, 0, 1;\n"
      "vect2 Points8 : at (0, 0), (40, 0), (80, 0), (120, 0), (160, 0), (200, 0), (240, 0), (280, 0);\n"
      "const Align8 : 0, 1, 2, 0, 1, 2, 0, 1;\n"
      "vect2 SeatSize : at (30, 30);\n";
  // 101 layouts: layout k covers table 2000 + k alone, the last one table 3001.
  std::vector<std::string> layouts;
  for (int k = 0; k <= 100; ++k) {
    const int id = k < 100 ? 2000 + k : 3001;
    layouts.push_back("L" + std::to_string(k));
    script += "const L" + std::to_string(k) + " : " + std::to_string(id) + ", " + std::to_string(id) +
              ", DialogPic, 0, Frames8, Points8, Points8, Points8, SeatSize, Points8, Align8, Points8, Points8, "
              "Points8;\n";
  }
  script += List("const", "DialogTable", layouts);
  script +=
      "const Tables : T2099, T3001;\n"
      "const T2099 : 2099, A1, Size, 0, A1, 0;\nconst T3001 : 3001, A2, Size, 0, A2, 0;\n"
      "vect2 A1 : at (10, 400);\nvect2 A2 : at (300, 400);\nvect2 Size : at (50, 50);\n";
  std::vector<std::string> seats;
  // Eight seats at one table, one more than a dialog layout holds. The room's own seat list does
  // not have that limit, as the count of 8 below shows.
  for (int s = 1; s <= 8; ++s) {
    seats.push_back("S" + std::to_string(s));
    script += "const S" + std::to_string(s) + " : 2099, " + std::to_string(s) + ", 0, A1, Size, 1;\n";
  }
  script += List("const", "Seats", seats);
  WriteFile("scripts/room.dsc", script);
  std::string users;
  for (int s = 1; s <= 8; ++s) users += "2099\t" + std::to_string(s) + "\tS\tP" + std::to_string(s) + "\t2\n";
  h.comm->defaultUsers = users;
  h.InitGame(1);

  ASSERT_EQ(h.ctrl->room().dialogLayouts.size(), static_cast<std::size_t>(kMaxDialogLayouts));
  // Index 99 holds layout k = 99, for table 2000 + 99 = 2099, so the one dropped is the last in
  // the list and not an earlier one.
  EXPECT_EQ(h.ctrl->room().dialogLayouts[99].firstTableId, 2099);
  // Frames8, Points8 and Align8 have eight elements each, and the count is cut to seven.
  EXPECT_EQ(h.ctrl->room().dialogLayouts[0].seatCount, kMaxDialogSeats);
  h.comm->FireTablesUpdated("2099");
  ASSERT_EQ(h.ctrl->room().seats.size(), 8u);
  EXPECT_EQ(SeatOf(*h.ctrl, 2099, 8).userName, "P8");

  zel::win::HeadlessWindow& w = *h.Window();
  // Table 3001 was only in the dropped layout: it starts its game at once.
  h.win.DeliverPointerUp(w, 310, 410);
  EXPECT_FALSE(h.ctrl->interaction().DialogOpen());
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
  // arguments after the game number open. Game 3 comes from table 3001.
  EXPECT_EQ(h.events.events.back().rfind("StartGame(3,", 0), 0u) << h.events.events.back();
  // Table 2099's layout is the hundredth: its dialog opens and draws eight seated users on seven seats.
  h.win.DeliverPointerUp(w, 20, 410);
  ASSERT_TRUE(h.ctrl->interaction().DialogOpen());
  h.Pump();
  h.ctrl->RenderFrame();
  // The eighth seat's area (the eighth point) is no seat: no launch.
  const std::size_t eventsBefore = h.events.events.size();
  // The eighth point is (280, 0), which gives (385, 25) on screen. The seventh seat, 30 wide, ends
  // at 370, so the click cannot count for it.
  h.win.DeliverPointerDown(w, 100 + 280 + 5, 20 + 5);
  h.win.DeliverPointerUp(w, 100 + 280 + 5, 20 + 5);
  EXPECT_EQ(h.events.events.size(), eventsBefore);
  EXPECT_TRUE(h.ctrl->interaction().DialogOpen());
  // The seventh is.
  h.win.DeliverPointerUp(w, 100 + 240 + 5, 20 + 5);
  EXPECT_FALSE(h.ctrl->interaction().DialogOpen());
  // Requires a new event before the next line reads the last one, which otherwise could be the
  // earlier launch of game 3.
  ASSERT_GT(h.events.events.size(), eventsBefore);
  EXPECT_EQ(h.events.events.back(), "StartGame(2,/TABLE:2099 /SEAT:7)");
  VisitEverything(h);
}

TEST(Capacities, CharactersPastFiveHundredAreNotLoaded) {
  LobbyHarness h;
  WriteSmallRoom();
  // Picture 501 exists as well, so only the capacity, not a missing file, can end the loading at
  // 500.
  for (int n = 1; n <= 501; ++n) {
    // The factor runs from 1 to 200, so each colour channel stays within a byte and does not carry
    // into the next.
    WriteBmp24("pics/c/r" + std::to_string(n) + ".bmp", SolidPicture(1, 1, 0x010101u * (n % 200 + 1)));
    WriteBmp24("pics/c/d" + std::to_string(n) + ".bmp", SolidPicture(1, 1, 0x020202));
  }
  std::string script = SmallRoomScript();
  // The small room's characters, renamed to the 501 tiny ones.
  const std::string from = "\"pics\\room%d.bmp\", 4, 1";
  // If the small room's script no longer contains this text, find returns npos and replace throws,
  // so the test cannot silently run with the original pictures.
  script.replace(script.find(from), from.size(), "\"pics\\c\\r%d.bmp\", 4, 1");
  const std::string dialogFrom = "\"pics\\dlg%d.bmp\" : \"pics\\dlg%d_m.bmp\", 2, 1";
  // Drops the second picture path as well, since just one dialog picture per number is written
  // above.
  script.replace(script.find(dialogFrom), dialogFrom.size(), "\"pics\\c\\d%d.bmp\", 2, 1");
  WriteFile("scripts/room.dsc", script);
  // Character numbers at, past and before the ends of the range.
  h.comm->defaultUsers =
      "2001\t1\tS\tA\t500\n2001\t2\tS\tB\t501\n2001\t3\tS\tC\t0\n2001\t4\tS\tD\t-7\n"
      "2001\t5\tS\tE\t2147483647\n";
  h.InitGame(1);
  ASSERT_EQ(h.ctrl->room().characters.size(), static_cast<std::size_t>(kMaxCharacters));
  EXPECT_NE(h.ctrl->room().characters[kMaxCharacters - 1].dialogSprite, nullptr);
  h.comm->FireTablesUpdated("2001");
  EXPECT_EQ(SeatOf(*h.ctrl, 2001, 1).value, 500);
  // The seat keeps the number it was sent although no character 501 is loaded. It is neither
  // clamped nor cleared, so the paints below must cope with numbers that have no character.
  EXPECT_EQ(SeatOf(*h.ctrl, 2001, 2).value, 501);
  h.Pump();
  VisitEverything(h);
  ExpectModelInBounds(*h.ctrl);
}

TEST(Capacities, VeryLongUserNamesAreCutAndShown) {
  // 299 is the longest name kept whole: 300 loses one character, and 100,000 is cut to the same
  // 299.
  for (std::size_t length : {std::size_t{299}, std::size_t{300}, std::size_t{100'000}}) {
    SCOPED_TRACE(length);
    LobbyHarness h;
    WriteSmallRoom();
    const std::string name(length, 'N');
    h.comm->defaultUsers = "2001\t1\tS\t" + name + "\t1\n2001\t2\tS\tShort\t2\n";
    h.InitGame(1);
    h.comm->FireTablesUpdated("2001");
    EXPECT_EQ(SeatOf(*h.ctrl, 2001, 1).userName, std::string(std::min<std::size_t>(length, 299), 'N'));
    // The user after the long name must arrive intact, which shows that the cut does not disturb
    // the next line.
    EXPECT_EQ(SeatOf(*h.ctrl, 2001, 2).userName, "Short");
    VisitEverything(h);
  }
}

// Ten thousand meters, every hundredth with pictures (drawn, counted and
// scrolled every tick), the others without (not ready: they take amounts only).
TEST(Capacities, TenThousandJackpotMetersLoadTakeAmountsAndDraw) {
  LobbyHarness h;
  WriteSmallRoom();
  std::string script = SmallRoomScript();
  const std::string meters = "const Jackpots : J1;";
  std::string list = "const Jackpots : ";
  std::string defs =
      "jackpot Blind : \"pics\\none.bmp\", \"pics\\none.bmp\", \"pics\\none.bmp\", \"\", \"0123456789\", (12);\n";
  for (int k = 1; k <= 10'000; ++k) {
    list += (k > 1 ? ", M" : "M") + std::to_string(k);
    defs += "const M" + std::to_string(k) + " : " + std::to_string(k) + (k % 100 == 0 ? ", Meter" : ", Blind") +
            ", Panel;\n";
  }
  script.replace(script.find(meters), meters.size(), list + ";\n" + defs);
  WriteFile("scripts/room.dsc", script);
  h.InitGame(1);
  ASSERT_EQ(h.ctrl->room().jackpots.size(), 10'000u);
  int ready = 0;
  // Blind names pictures that do not exist, so its meters stay unready. Meters 100, 200 and so on
  // to 10,000 use Meter, which makes 100 ready ones.
  for (const RoomJackpot& j : h.ctrl->room().jackpots) ready += j.meter != nullptr && j.meter->ready == 1 ? 1 : 0;
  EXPECT_EQ(ready, 100);

  std::string lines;
  for (int k = 1; k <= 10'000; ++k) lines += std::to_string(k) + "\t" + std::to_string(1000 + k) + "\n";
  h.comm->FireJackpotsUpdated(lines.c_str());
  for (const RoomJackpot& j : h.ctrl->room().jackpots) {
    ASSERT_NE(j.meter, nullptr);
    EXPECT_EQ(j.meter->target, 1000 + j.id);
    // A new amount is not shown at once: the display starts 100 below it and counts up. Meter 1 is
    // sent 1001 and starts at 901.
    EXPECT_EQ(j.meter->shown, 900 + j.id);
  }
  h.Advance(200);  // four ticks
  h.Pump();
  for (const RoomJackpot& j : h.ctrl->room().jackpots) {
    // Only the range is checked, because meters that are not ready need not count while the others
    // move. No display may fall below its start or run past its target.
    EXPECT_GE(j.meter->shown, 900 + j.id);
    EXPECT_LE(j.meter->shown, 1000 + j.id);
  }
  h.ctrl->ExitGame(0);
  EXPECT_TRUE(h.ctrl->room().jackpots.empty());
}

}  // namespace
}  // namespace zel::test
