// The reading steps one by one: games and tables, seats, characters,
// navigators and animations, jackpots, dialog layouts, the camera.
#include <cctype>
#include <climits>
#include <functional>
#include <string_view>

#include "platform/files/files.h"
#include "platform/log/log.h"
#include "render/table_dialog_draw.h"
#include "room/room_rules.h"
#include "tests/room/room_fixture.h"

namespace zel::test {
namespace {

// The capacity warnings a step sends to the log, one a line.
std::string CapacityWarnings(const std::function<void()>& step) {
  // The log takes a plain callback plus a user pointer, so the lambda captures nothing and reaches
  // this string through `user`. Only Warning lines are kept, which leaves the result empty when
  // the step stays within its capacities.
  std::string warnings;
  zel::log::SetSink(
      [](zel::log::Level level, std::string_view text, void* user) noexcept {
        // Searching backwards from position 0 can match only at position 0, so this is a
        // starts-with test and a text with the words further in does not count.
        if (level == zel::log::Level::Warning && text.rfind("room: more ", 0) == 0) {
          *static_cast<std::string*>(user) += std::string(text) + "\n";
        }
      },
      &warnings);
  step();
  // The sink holds the address of the local string, so it is taken away before the function
  // returns; a later log line would otherwise write to a dead object.
  zel::log::SetSink(nullptr, nullptr);
  return warnings;
}

// Whether a picture whose file is `file` was drawn at (x, y) in `frame`.
bool Rendered(const GyCallLog& log, const std::string& file, int x, int y, int frame) {
  // All four properties have to agree on the same call. The argument list is compared whole, so a
  // Render with more or fewer than two integers does not match.
  for (const GyCall& call : log.calls) {
    if (call.op == "Render" && call.label == file && call.args == std::vector<int>{x, y} && call.frame == frame) {
      return true;
    }
  }
  return false;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 127 can be.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first item of a game picks the slot and the items after the kind become its numbers. D and E
// both name slot 9: D gives it the kind and 3, 4, then E appends 5. F stops after its number, so
// slot 8 keeps its defaults.
TEST_F(RoomTest, GamesKindsAndNumbers) {
  const Room room = Load(R"(
const Games : A, B, C, D, E, F;
const A : 7, name, multiplayer, 12;
const B : 100, name, Machine, 1;
const C : -1, name, Machine, 1;
const D : 9, name, Machine, 3, 4;
const E : 9, name, Other, 5;
const F : 8;
)");
  const auto& g = room.games;
  // The script writes this kind in lower case, while other rooms here write Multiplayer; both
  // spellings have to be recognised.
  EXPECT_EQ(g[7].kind, GameKindMultiplayer);
  EXPECT_EQ(g[7].numbers, (std::vector<std::int32_t>{12}));
  EXPECT_EQ(g[9].kind, GameKindMachine);  // a later unknown kind leaves it
  EXPECT_EQ(g[9].numbers, (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(g[8].kind, GameKindNone);
  int touched = 0;
  // Each comparison adds 0 or 1, so this counts the slots that differ from the default, here 7 and
  // 9. It also catches a write to a slot that no line above looks at.
  for (const RoomGame& slot : g) touched += slot.kind != GameKindNone || !slot.numbers.empty();
  EXPECT_EQ(touched, 2);  // 100 and -1 change no slot
}

// The game slot is the table id divided by 1000, so 2001 falls to machine game 2 and 1001 to
// multiplayer game 1. The kind decides what the fourth item means: 3 becomes the dealer frame of
// table 1001, while 9 becomes the subtype of table 2001.
TEST_F(RoomTest, TablesOfMachineAndMultiplayerGames) {
  const Room room = Load(R"(
const Games : M, P;
const M : 2, slots, Machine;
const P : 1, cards, Multiplayer;
const Tables : MP4, MA5, MP6, MA3, OUT, SHORT;
const MP4 : 1001, Hit, Size, 3;
const MA5 : 2001, Hit, Size, 9, "Golden Reels";
const MP6 : 1002, Hit, Size, 4, Dealer, 2;
const MA3 : 2002, Hit, Size;
const OUT : 150001, Hit, Size, 6, Dealer, 1;
const SHORT : 1003;
vect2 Hit : at (10, 20);
vect2 Size : at (0, 0);
vect2 Dealer : at (33, 44);
)");
  const auto& t = room.tables;
  // The loop below indexes tables and expectations together, so a wrong count has to end the test
  // here. Tables stay in the order of the Tables list.
  ASSERT_EQ(t.size(), 6u);
  struct Expect {
    std::int32_t id, dealerFrame, subtype, dealerX, dealerY, depth;
    const char* label;
  } expected[] = {
      {1001, 3, 0, 0, 0, -1, ""},  // four items: a dealer frame, no dealer point
      {2001, -1, 9, 0, 0, -1, "Golden Reels"},
      {1002, 4, 0, 33, 44, 2, ""},
      {2002, -1, 0, 0, 0, -1, ""},
      {150001, 6, 0, 33, 44, 1, ""},  // no game slot: kept, read as kind 0
      {1003, -1, 0, 0, 0, -1, ""},
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Expect& e = expected[i];
    EXPECT_EQ(t[i].id, e.id);
    EXPECT_EQ(t[i].dealerFrame, e.dealerFrame) << e.id;
    EXPECT_EQ(t[i].subtype, e.subtype) << e.id;
    EXPECT_EQ(t[i].dealerX, e.dealerX) << e.id;
    EXPECT_EQ(t[i].dealerY, e.dealerY) << e.id;
    EXPECT_EQ(t[i].depth, e.depth) << e.id;
    EXPECT_EQ(t[i].label, e.label) << e.id;
  }
  EXPECT_EQ(t[0].hitX, 10);
  EXPECT_EQ(t[0].hitY, 20);
  EXPECT_EQ(t[5].hitX, 0);  // no vect2 name: (0, 0)
}

// E names no position and so sorts with y 0, ahead of B at 200 and D at 250. A and C share y 300
// and keep their order in the Seats list, which takes a stable sort or an equivalent tie rule.
TEST_F(RoomTest, SeatsOrderedByYWithTiesInDefinitionOrder) {
  const Room room = Load(R"(
const Seats : A, B, C, D, E;
const A : 1001, 1, 0, Low, Size;
const B : 1001, 2, 1, High, Size, 3;
const C : 1001, 3, 2, Low, Size;
const D : 1002, 1, 0, Mid;
const E : 1002, 2;
vect2 Low : at (5, 300);
vect2 High : at (6, 200);
vect2 Mid : at (7, 250);
vect2 Size : at (40, 50);
)");
  const auto& s = room.seats;
  ASSERT_EQ(s.size(), 5u);
  const std::pair<std::int32_t, std::int32_t> order[] = {{1002, 2}, {1001, 2}, {1002, 1}, {1001, 1}, {1001, 3}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].tableId, order[i].first) << i;
    EXPECT_EQ(s[i].seatNo, order[i].second) << i;
    // The script says nothing about who sits where; these are the values of a freshly loaded seat.
    EXPECT_EQ(s[i].status, 'N');
    EXPECT_EQ(s[i].value, -1);
    EXPECT_EQ(s[i].userName, "");
  }
  // This is seat B, moved up from second in the list by its y of 200. Its third item is the frame
  // and its last one the depth.
  EXPECT_EQ(s[1].depth, 3);
  EXPECT_EQ(s[1].frame, 1);
  EXPECT_EQ(s[3].width, 40);
  EXPECT_EQ(s[3].height, 50);
  EXPECT_EQ(s[2].width, 0);  // no size definition
}

// A character needs both of its pictures. Number 3 has a room picture but no dialog picture, so
// reading ends after two, and dlg4.bmp behind the gap is not reached.
TEST_F(RoomTest, CharactersStopAtTheFirstMissingPicture) {
  for (int n = 1; n <= 3; ++n) Bmp("chars/room" + std::to_string(n) + ".bmp", 16, 12);
  for (int n = 1; n <= 2; ++n) Bmp("chars/dlg" + std::to_string(n) + ".bmp");
  Bmp("chars/dlg4.bmp");
  const Room room = Load(R"(
sprite CharacterInRoom : "chars\room%d.bmp", 4, 8;
sprite CharacterInDialog : "Chars\DLG%d.BMP";
)");
  // Both indexes used below depend on this count, so a mismatch stops the test before the loop.
  ASSERT_EQ(room.characters.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const RoomCharacter& c = room.characters[static_cast<std::size_t>(k)];
    ASSERT_NE(c.roomSprite, nullptr);
    ASSERT_NE(c.dialogSprite, nullptr);
    // 4 and 8: eight frames in four columns and two rows.
    EXPECT_EQ(c.roomSprite->GetFrameCount(), 8);
    // The 16 by 12 picture is cut into four columns and two rows, which makes each frame 16 / 4 =
    // 4 wide and 12 / 2 = 6 high.
    EXPECT_EQ(c.roomSprite->GetWidth(), 4);
    EXPECT_EQ(c.roomSprite->GetHeight(), 6);
    EXPECT_EQ(c.dialogSprite->GetFrameCount(), 1);
    // Character k + 1 is made of the files numbered k + 1.
    EXPECT_EQ(Lower(c.roomSprite->GetLabel()), "chars\\room" + std::to_string(k + 1) + ".bmp");
    // The script spells the dialog files in another letter case than the files written above, so
    // they must be found regardless of case; lowering the label keeps the comparison free of which
    // spelling it carries.
    EXPECT_EQ(Lower(c.dialogSprite->GetLabel()), "chars\\dlg" + std::to_string(k + 1) + ".bmp");
  }
}

// A pattern without a number names the same existing file for each character, so a missing picture
// cannot end the reading. Such a pair of patterns has to yield exactly one character.
TEST_F(RoomTest, CharacterPatternsWithoutANumberAndBeyondTheCapacity) {
  Bmp("same.bmp");
  // Not an endless loop.
  EXPECT_EQ(Load("sprite CharacterInRoom : same.bmp; sprite CharacterInDialog : same.bmp;").characters.size(), 1u);

  EXPECT_TRUE(Load("sprite CharacterInRoom : r%d.bmp;").characters.empty());  // no dialog pattern

  // A conversion that is not an integer one is part of the file name.
  Bmp("c%x.bmp");
  EXPECT_EQ(Load("sprite CharacterInRoom : c%x.bmp; sprite CharacterInDialog : same.bmp;").characters.size(), 1u);
  // A width with zeros numbers the files 001, 002, ...
  Bmp("z001.bmp");
  Bmp("z002.bmp");
  // One numbered pattern is enough to go on counting: same.bmp serves both characters, and the
  // absent z003.bmp ends the list at two.
  EXPECT_EQ(Load("sprite CharacterInRoom : z%03d.bmp; sprite CharacterInDialog : same.bmp;").characters.size(), 2u);

  // More numbered files than fit: the first 500 are kept.
  for (int n = 1; n <= kMaxCharacters + 2; ++n) Bmp("many/" + std::to_string(n) + ".bmp", 2, 2);
  // The room lives outside the step so that it is still there once the log has been collected.
  Room room;
  const std::string warnings = CapacityWarnings(
      [&] { room = Load("sprite CharacterInRoom : many\\%d.bmp; sprite CharacterInDialog : same.bmp;"); });
  // Two files more than the capacity exist, so the count alone shows the cut; the warning checked
  // next shows that it was not silent.
  EXPECT_EQ(room.characters.size(), static_cast<std::size_t>(kMaxCharacters));
  EXPECT_NE(warnings.find("characters"), std::string::npos);
}

TEST_F(RoomTest, NavigatorsAndAnimations) {
  Bmp("arrow.bmp", 20, 10);
  Bmp("anim.bmp", 30, 10);
  // The start pause of an animation depends on the tick count, so a fixed one makes it
  // predictable.
  zel::files::SetTickSource([] { return 12345u; });
  const Room room = Load(R"(
const Navigators : N1, N2;
const N1 : At, Arrow, "scripts\next.dsc";
const N2 : At;
sprite Arrow : arrow.bmp;
vect2 At : at (100, 200);
const Animations : A1, A2, A3, A4;
const A1 : Anim, At, 100, 300, Odd, Ding;
const A2 : Anim, At, 250, 250, Even;
const A3 : Anim, At, 0, 0;
const A4 : Missing;
sprite Anim : anim.bmp, 3, 1;
const Odd : 0, 40, 1, 50, 2;
const Even : 2, 10;
sound Ding : ding.wav;
)");
  // The ASSERT lines below may leave the test early, so the fixed tick source is taken away before
  // the first of them.
  zel::files::SetTickSource({});
  const auto& n = room.navigators;
  ASSERT_EQ(n.size(), 2u);
  EXPECT_NE(n[0].sprite, nullptr);
  EXPECT_EQ(n[0].x, 100);
  EXPECT_EQ(n[0].y, 200);
  EXPECT_EQ(n[0].target, "scripts\\next.dsc");
  EXPECT_EQ(n[0].hover, NavigatorHover::None);
  // N2 has only a position. The entry is kept all the same, with a null sprite and an empty
  // target, so code that walks the navigators has to expect both.
  EXPECT_EQ(n[1].sprite, nullptr);
  EXPECT_EQ(n[1].target, "");

  const auto& a = room.animations;
  ASSERT_EQ(a.size(), 4u);
  ASSERT_NE(a[0].sprite, nullptr);
  EXPECT_EQ(a[0].sprite->GetFrameCount(), 3);
  // Steps are pairs of frame and duration: 0, 40 and 1, 50 make two steps, and the single 2 has no
  // partner.
  ASSERT_EQ(a[0].steps.size(), 2u);  // the last frame without a duration is dropped
  EXPECT_EQ(a[0].steps[1].frame, 1);
  EXPECT_EQ(a[0].steps[1].durationMs, 50);
  // With bounds 100 and 300 the pause is 100 + 12345 % 200 = 245.
  EXPECT_EQ(a[0].delay, 100 + 12345 % 200);
  EXPECT_NE(a[0].sound, nullptr);  // the sound card is there; the file need not be
  // Equal bounds mean no pause at all, so 250, 250 gives 0 and not 250.
  EXPECT_EQ(a[1].delay, 0);
  EXPECT_EQ(a[1].sound, nullptr);
  EXPECT_EQ(a[2].delay, 0);
  EXPECT_TRUE(a[2].steps.empty());
  // A4 names a sprite that has no definition. The animation still takes its place in the list,
  // which keeps the four entries in step with the script.
  EXPECT_EQ(a[3].sprite, nullptr);
  for (const RoomAnimation& anim : a) {
    EXPECT_EQ(anim.step, 0);
    EXPECT_EQ(anim.elapsed, 0);
    EXPECT_FALSE(anim.running);
  }
}

// The six jackpots run from a complete definition to none. J1 and J2 share the number 5 and both
// are kept, so a jackpot number is not unique within a room.
TEST_F(RoomTest, JackpotMeters) {
  Bmp("face.bmp", 64, 16);
  Bmp("pattern.bmp", 32, 16);
  Bmp("strip.bmp", 8, 140);  // 14 glyphs of 10 rows
  Bmp("strip2.bmp", 8, 140);
  const Room room = Load(R"(
const Jackpots : J1, J2, J3, J4, J5, J6;
const J1 : 5, Left4, Panel;
const J2 : 5, Still, Panel;
const J3 : 6, NoPattern, Nowhere;
const J4 : 7, Digits;
const J5 : 8, FewWidths, Panel;
const J6 : 9;
jackpot Left4 : face.bmp, pattern.bmp, strip.bmp, "", "0123456789$.,-", (11, 12, 13, 14, 15), LEFT, 3, "$dd.dd";
jackpot Still : face.bmp, pattern.bmp, strip.bmp, strip2.bmp, "0123456789$.,-", (11), "ddd";
jackpot NoPattern : face.bmp, nothere.bmp, strip.bmp, "", "0123456789$.,-", (11), right, 2, "d";
jackpot Digits : face.bmp, pattern.bmp, strip.bmp, "", "0123456789", (7), "d";
jackpot FewWidths : face.bmp, pattern.bmp, strip.bmp, "", "0123456789$.,-", (4, 5), right, 2, "d";
rect3 Panel : r (0,0,0, 2,0,0, 2,1,0, 0,1,0) x (1,1,1, 2,2,2, 3,3,3, 4,4,4);
)");
  const auto& j = room.jackpots;
  ASSERT_EQ(j.size(), 6u);
  // Each entry owns a meter object even when its definition is missing; whether it can be drawn is
  // told by `ready`, not by a null pointer. The checks below dereference all six.
  for (const RoomJackpot& jackpot : j) ASSERT_NE(jackpot.meter, nullptr);

  const CJackpotMeter& left = *j[0].meter;
  EXPECT_EQ(j[0].id, 5);
  // Panel lists four points after r and four after x; all eight are taken, the r points first.
  EXPECT_EQ(j[0].corners.size(), 8u);
  EXPECT_EQ(j[0].corners[1], (Vec3{2, 0, 0}));
  EXPECT_EQ(left.ready, 1);
  EXPECT_EQ(left.scrollStep, 3);
  // Widths belong to the glyphs after the ten digits. This strip has 14 glyphs, so four widths are
  // used and 15 is left over.
  EXPECT_EQ(left.widths, (std::vector<std::int32_t>{11, 12, 13, 14}));  // the extra width is ignored
  EXPECT_EQ(left.templateText, "$dd.dd");
  EXPECT_EQ(left.GlyphHeight(), 10);
  EXPECT_EQ(left.shown, 0);
  EXPECT_EQ(left.target, 0);
  ASSERT_NE(left.patternSprite, nullptr);
  EXPECT_EQ(left.patternSprite->GetWidth(), 32);
  EXPECT_EQ(left.glyphMask2, nullptr);

  EXPECT_EQ(j[1].meter->ready, 1);
  EXPECT_EQ(j[1].meter->scrollStep, 0);  // no direction word: the pattern stands
  EXPECT_EQ(j[1].meter->templateText, "ddd");
  EXPECT_NE(j[1].meter->glyphMask2, nullptr);

  EXPECT_EQ(j[2].meter->ready, 0);  // picture 2 missing
  // Nowhere has no definition, which leaves the corners empty without touching the other entries.
  EXPECT_TRUE(j[2].corners.empty());
  EXPECT_EQ(j[3].meter->ready, 1);  // ten glyphs: no widths, still ready
  EXPECT_TRUE(j[3].meter->widths.empty());
  // The strip has 140 rows; shared among ten glyphs that makes 14 each, where the 14-glyph strips
  // get 10.
  EXPECT_EQ(j[3].meter->GlyphHeight(), 14);
  EXPECT_EQ(j[4].meter->ready, 1);  // widths run short: the rest are 0
  EXPECT_EQ(j[4].meter->widths, (std::vector<std::int32_t>{4, 5, 0, 0}));
  // The sign carries the direction and the size carries the speed: LEFT with 3 gave 3, right with
  // 2 gives -2.
  EXPECT_EQ(j[4].meter->scrollStep, -2);
  EXPECT_EQ(j[5].meter->ready, 0);  // no jackpot definition at all
  // With no glyph strip there is nothing to divide, and the height has to come out as 0.
  EXPECT_EQ(j[5].meter->GlyphHeight(), 0);
}

// L1 fills in all the fields with lists of different lengths, L2 gives only its id range. The
// second half draws L1, so the loaded numbers are also checked as screen positions.
TEST_F(RoomTest, DialogLayouts) {
  Bmp("tab.bmp", 100, 24);
  Bmp("table.bmp");
  Bmp("button.bmp");
  for (const char* name : {"idle.bmp", "playing.bmp", "ch1.bmp", "ch2.bmp", "chd1.bmp", "chd2.bmp"}) Bmp(name);
  const Room room = Load(R"(
vect2 DialogPosition : at (150, 40);
const TableWidth : 300;
vect2 ButtonPosition : at (20, 380);
const ButtonSpace : 120;
vect2 TablePosition : at (7, 9);
const DialogTable : L1, L2;
const L1 : 1000, 1999, DlgTable, 2, Frames, CharPos, DealerPos, HitPos, HitSize, NamePos, Align, No, T2, T3;
const L2 : 5000, 5010;
sprite DlgTable : table.bmp;
const Frames : 1, 2, 3, 4, 5;
vect2 CharPos : at (1, 1) (2, 2) (3, 3);
vect2 DealerPos : at (50, 60);
vect2 HitPos : at (10, 10) (20, 20) (30, 30) (40, 40) (50, 50);
vect2 HitSize : at (8, 9);
vect2 NamePos : at (100, 5) (200, 5);
const Align : 1, 2;
vect2 No : at (1, 2);
vect2 T2 : at (3, 4);
vect2 T3 : at (5, 6);
sprite TabSeatSelection : tab.bmp;
sprite TabBackground : tab.bmp;
sprite ButtonPlayAlone : button.bmp;
sprite ButtonWatch : button.bmp;
sprite IdleDealerInDialog : idle.bmp;
sprite PlayingDealerInDialog : playing.bmp;
sprite CharacterInRoom : ch%d.bmp;
sprite CharacterInDialog : chd%d.bmp;
)");
  const DialogGeometry& g = room.dialogGeometry;
  EXPECT_EQ(g.dialogX, 150);
  EXPECT_EQ(g.dialogY, 40);
  // The bottom of the tabs is the dialog's y of 40 plus the 24 rows of tab.bmp.
  EXPECT_EQ(g.tabBottom, 64);
  EXPECT_EQ(g.tableWidth, 300);
  EXPECT_EQ(g.buttonX, 20);
  EXPECT_EQ(g.buttonY, 380);
  EXPECT_EQ(g.buttonSpace, 120);
  EXPECT_EQ(g.tableX, 7);
  EXPECT_EQ(g.tableY, 9);
  ASSERT_EQ(room.dialogLayouts.size(), 2u);
  const TableDialogLayout& l = room.dialogLayouts[0];
  // Both ends of the id range belong to the layout: 1000 and 1999 are inside, 2000 is outside.
  EXPECT_TRUE(l.Covers(1000) && l.Covers(1999) && !l.Covers(2000));
  // The seat count comes from the Frames list, which has five values; the other lists do not
  // change it.
  EXPECT_EQ(l.seatCount, 5);
  EXPECT_EQ(l.dealerFrame, 2);
  EXPECT_EQ(l.seatFrames[4], 5);
  EXPECT_EQ(l.characterPos[2].x, 3);
  EXPECT_EQ(l.characterPos[3].x, 0);  // lists shorter than the seats leave 0
  EXPECT_EQ(l.seatHitPos[4].y, 50);
  EXPECT_EQ(l.seatHitSize.x, 8);
  EXPECT_EQ(l.namePos[1].x, 200);
  EXPECT_EQ(l.namePos[2].x, 0);
  EXPECT_EQ(l.nameAlign[1], 2);
  EXPECT_EQ(l.nameAlign[2], 0);
  EXPECT_EQ(l.dealerPos.y, 60);
  EXPECT_EQ(l.text3Pos.y, 6);
  EXPECT_NE(l.tableSprite, nullptr);
  // A layout with nothing but its id range is kept, with no seats and no table picture.
  EXPECT_EQ(room.dialogLayouts[1].seatCount, 0);
  EXPECT_EQ(room.dialogLayouts[1].tableSprite, nullptr);
  EXPECT_NE(room.tabSeatSelection, nullptr);
  EXPECT_NE(room.dialogButtons[1], nullptr);
  // The script defines two buttons, and the slot of a button without a sprite definition stays
  // null.
  EXPECT_EQ(room.dialogButtons[2], nullptr);

  // Drawn, a layout shows its room's dialog dealers and dialog characters.
  zel::render::DialogSeating seating = zel::render::SeatingOf(room.seats, 1001);
  // Earlier calls are in the log too, so it is emptied to make sure that a match comes from this
  // draw.
  gyCalls.calls.clear();
  zel::render::DrawDialogLayout(viewport.get(), room, l, seating, 1, {});
  // Positions in a layout are relative to the dialog: 150 + 50 and 40 + 60 put the dealer at (200,
  // 100). The room has no seats, hence the idle dealer.
  EXPECT_TRUE(Rendered(gyCalls, "idle.bmp", 150 + 50, 40 + 60, 2));
  // Occupancy is indexed from 0 and holds character numbers from 1. One taken seat is enough to
  // change the dealer picture, and the character appears at the second CharPos point, (152, 42).
  seating.occupancy[1] = 2;  // character 2 on seat 2
  gyCalls.calls.clear();
  zel::render::DrawDialogLayout(viewport.get(), room, l, seating, 1, {});
  EXPECT_TRUE(Rendered(gyCalls, "playing.bmp", 150 + 50, 40 + 60, 2));
  EXPECT_TRUE(Rendered(gyCalls, "chd2.bmp", 150 + 2, 40 + 2, 2));

  // A room without layouts loads no dialog picture and leaves tabBottom
  // unset; the first room keeps its own geometry.
  const Room bare = Load("sprite TabSeatSelection : tab.bmp; vect2 DialogPosition : at (1, 1);");
  EXPECT_TRUE(bare.dialogLayouts.empty());
  EXPECT_EQ(bare.tabSeatSelection, nullptr);
  EXPECT_EQ(bare.dialogGeometry.dialogY, 1);
  EXPECT_EQ(bare.dialogGeometry.tabBottom, 0);
  EXPECT_EQ(g.tabBottom, 64);
  EXPECT_EQ(g.dialogY, 40);
}

// The script overruns both limits at once, with three layouts too many and nine seats in each, and
// expects the surplus to be dropped with a warning.
TEST_F(RoomTest, DialogCapacities) {
  std::string script = "const DialogTable : ";
  for (int i = 0; i < kMaxDialogLayouts + 3; ++i) script += (i ? ", L" : "L") + std::to_string(i);
  script += ";\n";
  // Layout i covers the ids from i * 1000 to i * 1000 + 999, so the first id of a layout tells
  // which script entry it came from.
  for (int i = 0; i < kMaxDialogLayouts + 3; ++i) {
    script += "const L" + std::to_string(i) + " : " + std::to_string(i * 1000) + ", " + std::to_string(i * 1000 + 999) +
              ", none, 0, Frames, Pos, none, Pos, none, Pos, Align;\n";
  }
  script += "const Frames : 1, 2, 3, 4, 5, 6, 7, 8, 9;\n";
  script += "vect2 Pos : at (1,1) (2,2) (3,3) (4,4) (5,5) (6,6) (7,7) (8,8) (9,9);\n";
  script += "const Align : 0, 1, 2, 0, 1, 2, 0, 1, 2;\n";
  Room room;
  const std::string warnings = CapacityWarnings([&] { room = Load(script); });
  ASSERT_EQ(room.dialogLayouts.size(), static_cast<std::size_t>(kMaxDialogLayouts));
  const TableDialogLayout& last = room.dialogLayouts[kMaxDialogLayouts - 1];
  // This id belongs to the last entry that fits, which proves that the surplus is cut from the end
  // of the list.
  EXPECT_EQ(last.firstTableId, (kMaxDialogLayouts - 1) * 1000);
  EXPECT_EQ(last.seatCount, kMaxDialogSeats);
  EXPECT_EQ(last.seatFrames[6], 7);
  EXPECT_EQ(last.namePos[6].x, 7);
  EXPECT_EQ(last.nameAlign[6], 0);
  EXPECT_NE(warnings.find("layouts"), std::string::npos);
  EXPECT_NE(warnings.find("seats"), std::string::npos);
}

// A full camera, one cut short and none at all must each lead to the same three viewport calls, so
// a room does not inherit the view of the one before it.
TEST_F(RoomTest, CameraGoesToTheViewport) {
  for (const char* script :
       {"camera Camera : 0.7, 1.5, (1,0,0), (0,1,0), (0,0,1), (1,2,3);", "camera Camera : 1;", ""}) {
    // Without this the calls of the previous script would be counted again.
    gyCalls.calls.clear();
    const Room room = Load(script);
    std::vector<std::string> ops;
    for (const GyCall& call : gyCalls.calls) {
      if (call.op == "SetView" || call.op == "SetProjection" || call.op == "Set3dViewport") ops.push_back(call.op);
    }
    // Comparing the whole list checks the order and also that each call is made exactly once.
    EXPECT_EQ(ops, (std::vector<std::string>{"SetView", "SetProjection", "Set3dViewport"})) << script;
  }
}

}  // namespace
}  // namespace zel::test
