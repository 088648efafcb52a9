// The room load as a whole: the order of its steps, the room of a missing
// script, reloading, the volume range, the background install and the
// registration of the Multiplayer tables.
#include <algorithm>
#include <functional>

#include "tests/room/room_fixture.h"

namespace zel::test {
namespace {

// Graphics calls and component calls on one time line.
class Timeline : public GyCallObserver {
 public:
  // The "kind.op" prefix lets a marker such as "viewport.SetBackground" name a call, and the full
  // text after it lets one name a picture file.
  void OnGyCall(const GyCall& call) override { lines.push_back(call.kind + "." + call.op + " " + call.ToString()); }
  // Index of the first line containing `text`, or -1.
  int First(const std::string& text) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::string> lines;
};

// Counts over the whole life of the harness, so a test that loads twice sees the sum of both
// loads.
int Notices(const LobbyHarness& h) {
  return static_cast<int>(std::count_if(h.winEvents.begin(), h.winEvents.end(), [](const zel::win::WinEvent& e) {
    return e.kind == zel::win::WinEvent::Kind::Notice;
  }));
}

// One object of every kind, each step's pictures named after the step.
const char* const kFullRoom = R"(
sprite Background : s03bg.bmp;
const Alpha : 128;
sprite IdleDealer : s05a.bmp;
sprite IdleDealerInDialog : s05b.bmp;
sprite PlayingDealer : s05c.bmp;
sprite PlayingDealerInDialog : s05d.bmp;
const Games : G1, G2;
const G1 : 1, Roulette, Multiplayer, 5;
const G2 : 2, Slots, Machine, 7, 8;
const Tables : T1, T2, T3;
const T1 : 1001, Hit, Size, 0, DealerAt;
const T2 : 2001, Hit, Size, 3, "Lucky";
const T3 : 1002, Hit, Size;
vect2 Hit : at (10, 20);
vect2 Size : at (30, 40);
vect2 DealerAt : at (5, 6);
const Seats : S1;
const S1 : 1001, 1, 0, Hit, Size;
sprite CharacterInRoom : s09r%d.bmp;
sprite CharacterInDialog : s09d%d.bmp;
const Navigators : N1;
const N1 : Hit, Arrow, "scripts\other.dsc";
sprite Arrow : s10nav.bmp;
const Animations : A1;
const A1 : Anim, Hit, 0, 0, AnimSteps;
sprite Anim : s11anim.bmp;
const AnimSteps : 0, 100;
const BackgroundMusic : "music.wav";
const MinMaxVolume : -30, -10;
camera Camera : 0.9, (1,0,0), (0,1,0), (0,0,1), (0,0,-5);
const Jackpots : J1;
const J1 : 7, Meter, Panel;
jackpot Meter : s15face.bmp, s15pat.bmp, s15glyph.bmp, "", "0123456789$", (9), "d";
rect3 Panel : r (0,0,0, 1,0,0, 1,1,0, 0,1,0);
const DialogTable : L1;
const L1 : 1000, 1999, DlgTable, 0;
sprite DlgTable : s16table.bmp;
sprite TabSeatSelection : s16tab.bmp;
)";

void WriteFullRoomPictures() {
  for (const char* name : {"s03bg", "s05a", "s05b", "s05c", "s05d", "s09r1", "s09d1", "s10nav", "s11anim", "s15face",
                           "s15pat", "s16table", "s16tab"}) {
    WriteBmp24(std::string(name) + ".bmp", SolidPicture(8, 6, 0x336699));
  }
  // The meter's character set "0123456789$" has 11 characters, so a strip 110 rows high gives each
  // of them 10 rows.
  WriteBmp24("s15glyph.bmp", SolidPicture(8, 110, 0xFFFFFF));
}

TEST_F(RoomControlTest, StepsRunInTheirOrder) {
  WriteFullRoomPictures();
  Load(kFullRoom);
  // The second load shows every step, the clearing of the first room included.
  Timeline timeline;
  // Swapped in only after the first load, so that the time line holds the second load alone and
  // First cannot hit a call of the first one.
  h.card->SetObserver(&timeline);
  h.comm->onCall = [&](const zel::comm::FixedCall& call) { timeline.lines.push_back("comm." + call.method); };
  Load(kFullRoom);
  // Both hooks refer to the local timeline, while the card and the component live on in the
  // fixture. They are unhooked before the ASSERTs below, which may leave the test early, so that
  // no later call reaches a destroyed object.
  h.card->SetObserver(&h.gyCalls);
  h.comm->onCall = nullptr;

  const std::vector<std::string> order = {
      "comm.NotifyRoomCleared",  // 1
      "s03bg.bmp",
      "viewport.SetBackground",  // 3
      "s05a.bmp",
      "s05b.bmp",
      "s05c.bmp",
      "s05d.bmp",  // 5
      "s09r1.bmp",
      "s09d1.bmp",    // 9
      "s10nav.bmp",   // 10
      "s11anim.bmp",  // 11
      "viewport.SetView",
      "viewport.SetProjection",
      "viewport.Set3dViewport",  // 14
      "s15face.bmp",             // 15
      "s16table.bmp",
      "s16tab.bmp",           // 16
      "comm.RegisterTables",  // 17
  };
  int previous = -1;
  for (const std::string& marker : order) {
    const int at = timeline.First(marker);
    ASSERT_GE(at, 0) << marker << " never happened";
    EXPECT_GT(at, previous) << marker << " out of order";
    previous = at;
  }
  EXPECT_EQ(Model().alpha, 128);
  EXPECT_EQ(Model().backgroundMusic, "music.wav");
  EXPECT_EQ(Model().minVolume, -30.0);
  EXPECT_EQ(Model().maxVolume, -10.0);
}

TEST_F(RoomControlTest, MissingScriptGivesAnEmptyRoomThenAGoodOneLoadsFully) {
  // Before any load alpha is 180; loading a room that gives none sets it to 0, as checked below.
  EXPECT_EQ(Model().alpha, 180);
  // Called directly because the fixture's Load would write the script first.
  h.InitGame(1);  // no scripts/room.dsc
  EXPECT_EQ(Notices(h), 1);
  EXPECT_EQ(Model().background, nullptr);
  EXPECT_TRUE(Model().tables.empty());
  EXPECT_TRUE(Model().seats.empty());
  EXPECT_TRUE(Model().characters.empty());
  EXPECT_TRUE(Model().navigators.empty());
  EXPECT_TRUE(Model().animations.empty());
  EXPECT_TRUE(Model().jackpots.empty());
  EXPECT_TRUE(Model().dialogLayouts.empty());
  EXPECT_EQ(Model().minVolume, -20.0);
  EXPECT_EQ(Model().maxVolume, -5.0);
  EXPECT_EQ(Model().alpha, 0);
  EXPECT_EQ(Model().backgroundMusic, "");
  // With no Multiplayer table there is no call at all, not a call with an empty text.
  EXPECT_TRUE(h.comm->CallsOf("RegisterTables").empty());

  WriteFullRoomPictures();
  ASSERT_TRUE(WriteFile("scripts/room.dsc", kFullRoom));
  // Not through the fixture's Load: it has not yet noted an InitGame, so it would run that a
  // second time instead of a plain reload.
  h.ctrl->LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(Notices(h), 1);
  EXPECT_NE(Model().background, nullptr);
  EXPECT_EQ(Model().tables.size(), 3u);
  EXPECT_EQ(Model().characters.size(), 1u);
  EXPECT_EQ(Model().dialogLayouts.size(), 1u);
  ASSERT_EQ(h.comm->CallsOf("RegisterTables").size(), 1u);
  // Table 2001 belongs to game 2, a Machine game, and is left out; the others are joined by a tab.
  EXPECT_EQ(h.comm->CallsOf("RegisterTables")[0].args.at(0), "1001\t1002");
}

TEST_F(RoomControlTest, LoadingTwiceGivesTheSameModel) {
  WriteFullRoomPictures();
  ASSERT_TRUE(WriteFile("part.dsc", "const Alpha : 77;"));
  std::string script = kFullRoom;
  // 18 is the length of "const Alpha : 128;", so the two must change together.
  script.replace(script.find("const Alpha : 128;"), 18, "include part.dsc;");
  // Mostly counts, because lists that were not emptied before a reload would show up as longer
  // ones: game 2 has the numbers 7 and 8, and would have four after a second load.
  auto snapshot = [&] {
    const Room& r = Model();
    std::string s = std::to_string(r.alpha) + "/" + std::to_string(r.tables.size()) + "/" +
                    std::to_string(r.seats.size()) + "/" + std::to_string(r.characters.size()) + "/" +
                    std::to_string(r.navigators.size()) + "/" + std::to_string(r.animations.size()) + "/" +
                    std::to_string(r.jackpots.size()) + "/" + std::to_string(r.dialogLayouts.size()) + "/" +
                    std::to_string(r.games[2].numbers.size());
    for (const RoomTable& t : r.tables) s += "/" + std::to_string(t.id) + t.label;
    return s;
  };
  Load(script);
  const std::string first = snapshot();
  Load(script);
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(Model().alpha, 77);  // the include is read again
  // The script and its include, counted for the last load only; adding up both loads would give 4.
  EXPECT_EQ(Model().script.filesRead.size(), 2u);
  EXPECT_EQ(h.comm->CallsOf("RegisterTables").size(), 2u);
}

TEST_F(RoomTest, VolumeRangeAndAlphaDefaults) {
  // Each value falls back on its own: -12.5 alone leaves the maximum at -5. A third value is
  // ignored, a word reads as 0, 3e1 is 30, names match in any case, and a list without values
  // keeps both defaults.
  struct Case {
    const char* script;
    double minVolume, maxVolume;
    std::int32_t alpha;
  } cases[] = {
      {"", -20.0, -5.0, 0},
      {"const MinMaxVolume : -12.5;", -12.5, -5.0, 0},
      {"const MinMaxVolume : -40, -2, 9; const ALPHA : 0x40;", -40.0, -2.0, 64},
      {"const MinMaxVolume : loud, 3e1;", 0.0, 30.0, 0},
      {"const MinMaxVolume;", -20.0, -5.0, 0},
  };
  for (const Case& c : cases) {
    const Room room = Load(c.script);
    EXPECT_EQ(room.minVolume, c.minVolume) << c.script;
    EXPECT_EQ(room.maxVolume, c.maxVolume) << c.script;
    EXPECT_EQ(room.alpha, c.alpha) << c.script;
  }
}

TEST_F(RoomControlTest, BackgroundGoesThroughTheSharedContextField) {
  Bmp("bg.bmp");
  Load("sprite Background : bg.bmp;");
  EXPECT_EQ(h.ctx.viewportBackground, nullptr);  // SetBackground leaves it empty
  ASSERT_NE(Model().background, nullptr);

  // Once the host shares a sprite there, the new background replaces it there.
  CGySprite hostSprite(h.card.get());
  // The context only borrows its pointer. The reload replaces it with the sprite the model owns,
  // so the context no longer points at hostSprite when that goes out of scope.
  h.ctx.viewportBackground = &hostSprite;
  h.ctrl->LoadRoom("scripts\\room.dsc");
  EXPECT_EQ(h.ctx.viewportBackground, Model().background.get());
  const std::vector<std::string> updates = h.gyCalls.Lines("UpdateBackground");
  // One for both loads: the first found the field empty and set its background by SetBackground
  // instead.
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(RoomControlTest, RegistrationTextListsMultiplayerTablesOnly) {
  const char* const games = R"(
const Games : G1, G2, G3;
const G1 : 1, a, Multiplayer;
const G2 : 2, b, MACHINE;
const G3 : 3, c, Unknown;
)";
  // The game is id / 1000 and must be Multiplayer: 1999 still belongs to game 1, while 3001
  // belongs to game 3, whose kind is Unknown. 100001 would need game 100 and -1001 game -1,
  // neither of which has a slot.
  struct Case {
    const char* tables;
    const char* text;  // null: no RegisterTables
  } cases[] = {
      {"const Tables : A, B, C; const A : 1001; const B : 1002; const C : 2001;", "1001\t1002"},
      {"const Tables : A, B; const A : 2001; const B : 2005;", nullptr},
      {"const Tables : A, B, C; const A : 3001; const B : -1; const C : 0;", nullptr},
      // Game numbers without a slot are kept but never registered.
      {"const Tables : A, B, C, D; const A : 100001; const B : -1001; const C : 1999; const D : -2147483648;", "1999"},
  };
  for (const Case& c : cases) {
    // The component keeps its calls across loads, so they are dropped here to count those of this
    // case alone.
    h.comm->calls.clear();
    Load(std::string(games) + c.tables);
    const auto calls = h.comm->CallsOf("RegisterTables");
    if (c.text == nullptr) {
      EXPECT_TRUE(calls.empty()) << c.tables;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.tables;
      EXPECT_EQ(calls[0].args.at(0), c.text);
    }
  }
  // The model is still that of the last case: all four tables are there, though only 1999 was
  // registered.
  EXPECT_EQ(Model().tables.size(), 4u);
}

TEST_F(RoomControlTest, StandaloneLoadSkipsTheClearingNoticeButStillRegisters) {
  h.SetCommandText("/STLNE");
  Load("const Games : G; const G : 1, a, Multiplayer; const Tables : T; const T : 1005;");
  // Drops the calls of the first load. The reload is the one to look at, since it has a room to
  // clear and outside standalone mode would send NotifyRoomCleared.
  h.comm->calls.clear();
  h.ctrl->LoadRoom("scripts\\room.dsc");
  EXPECT_TRUE(h.comm->CallsOf("NotifyRoomCleared").empty());
  ASSERT_EQ(h.comm->CallsOf("RegisterTables").size(), 1u);
  EXPECT_EQ(h.comm->CallsOf("RegisterTables")[0].args.at(0), "1005");
}

}  // namespace
}  // namespace zel::test
