// Frames composed from what changed against frames composed whole: a scripted
// session (meters counting and scrolling, animation steps, a hovered
// navigator, seats taken, left and moved, characters passing in front of each
// other, the dialog opening with its buttons, a new background, idle frames)
// is drawn both ways, frame by frame, and every picture must be the same, both
// the engine's presented image and a window that only ever receives the
// rectangles presented to it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render/frame_composer.h"
#include "room/jackpot_meter.h"
#include "tests/render/golden.h"
#include "tests/render/render_fixture.h"

using zel::CDib;
using zel::CGyCard;
using zel::CGySprite;
using zel::CGyViewport;
using zel::CJackpotMeter;
using zel::DialogGeometry;
using zel::GyBitmap;
using zel::GyDrawRecord;
using zel::GyPoint;
using zel::GyPresenter;
using zel::GyRect;
using zel::GyUnit;
using zel::NavigatorHover;
using zel::Room;
using zel::RoomAnimation;
using zel::RoomJackpot;
using zel::RoomNavigator;
using zel::RoomSeat;
using zel::RoomTable;
using zel::TableDialogLayout;

using namespace zel::test;
using zel::render::FrameComposer;

namespace {

// A window that keeps what it is shown, taking only the rectangles given.
class RectWindow : public GyPresenter {
 public:
  // Replaces the whole picture and with it the size of screen. One such call has to come before
  // the first partial one, which writes into rows that must already exist.
  void Present(const GyBitmap& image) override {
    screen = image;
    ++whole;
  }
  void Present(const GyBitmap& image, const std::vector<GyRect>& changed) override {
    // Only the given rectangles are copied, right and bottom exclusive. A changed pixel that the
    // composer fails to report therefore keeps its old value in screen and shows up in the
    // comparison.
    for (const GyRect& r : changed) {
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) screen.Row(y)[x] = image.At(x, y);
      }
    }
    ++partial;
  }
  GyBitmap screen;
  int whole = 0, partial = 0;
};

// Counts the pixels whose whole value differs. Pictures of unequal size give -1, which also fails
// the callers' comparison with 0 and keeps the loop from reading past the smaller one.
int Differing(const GyBitmap& a, const GyBitmap& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

// Holds one room that is drawn into two viewports: r.h.viewport through the composer, and whole
// from scratch in every frame. Room, state and amounts are shared, so a difference between the
// pictures comes from how they were composed. The tests change the room and then call Frame.
class FrameComposerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(texts.Loaded());
    CGyCard* card = r.h.card.get();
    Room& room = r.room;
    room.idleDealer = MakeSprite(card, "idle", 40, 60, {0x806040, 0x907050}, 2);
    room.playingDealer = MakeSprite(card, "playing", 40, 60, {0xD04040, 0xE06060}, 2);
    r.AddCharacters(3);
    // Tables 1001 to 1003 stand 200 pixels apart, with dealer frames 0, 1 and 0.
    for (int t = 0; t < 3; ++t) {
      RoomTable table;
      table.id = 1001 + t;
      table.dealerFrame = t % 2;
      table.hitY = 200 + t * 20;
      table.depth = 2;
      table.dealerX = 100 + t * 200;
      table.dealerY = 180;
      room.tables.push_back(table);
    }
    // Two seats for each table: seats[0] and seats[1] belong to 1001, seats[2] and seats[3] to
    // 1002, seats[4] and seats[5] to 1003. The value is -1 for k = 0 and 3, and 2 or 3 for the
    // others. The steps of the session rely on these indices.
    for (int k = 0; k < 6; ++k) {
      RoomSeat s;
      s.tableId = 1001 + k / 2;
      s.seatNo = 1 + k % 2;
      s.value = k % 3 == 0 ? -1 : 1 + k % 3;
      s.userName = "user" + std::to_string(k);
      s.x = 80 + k * 100;
      s.y = 230;
      s.width = 44;
      s.height = 66;
      s.depth = 1 + k % 3;
      s.frame = k % 2;
      room.seats.push_back(s);
    }
    // The animations start at x = 600 and 650 and are 30 pixels wide, so they lie apart and a step
    // of one leaves the other's pixels alone.
    for (int a = 0; a < 2; ++a) {
      RoomAnimation anim;
      anim.sprite = MakeSprite(card, "anim" + std::to_string(a), 30, 30, {0x20C0C0, 0xC020C0, 0xC0C020}, 3);
      anim.steps = {{0, 100}, {1, 100}, {2, 100}};
      anim.x = 600 + a * 50;
      anim.y = 50;
      room.animations.push_back(std::move(anim));
    }
    for (int n = 0; n < 2; ++n) {
      RoomNavigator nav;
      nav.sprite = MakeSprite(card, "nav" + std::to_string(n), 40, 40, {0x303030, 0x606060, 0x909090}, 3);
      nav.x = 20 + n * 700;
      nav.y = 400;
      room.navigators.push_back(std::move(nav));
    }
    // A meter on a panel turned away from the camera, as in the demo casino.
    WriteBmp24("face.bmp", PatternPicture(160, 40, [](int x, int y) {
                 const bool border = x < 3 || y < 3 || x >= 157 || y >= 37;
                 return border ? 0xC0A040u : 0x202838u;
               }));
    WriteBmp24("pattern.bmp", PatternPicture(64, 40, [](int x, int y) {
                 return static_cast<std::uint32_t>(((x * 4) & 0xFF) << 16 | ((y * 6) & 0xFF) << 8 | 0x80);
               }));
    // The strip has 14 cells of 32 rows, one for each character of the string given to the meter
    // below. The y / 32 term shifts the gaps from cell to cell, so neighbouring digits look
    // different and a rolling digit changes pixels.
    WriteBmp24("strip.bmp", PatternPicture(16, 32 * 14, [](int x, int y) {
                 return (x > 2 && x < 13 && (y % 32) > 3 && (y % 32) < 28 && ((x + y / 32) % 3) != 0) ? 0xFFFFFFu : 0u;
               }));
    RoomJackpot jackpot;
    jackpot.meter = std::make_unique<CJackpotMeter>("face.bmp", "pattern.bmp", "strip.bmp", "", "0123456789 ,.$",
                                                    std::vector<std::int32_t>{16, 8, 8, 16}, 1, 3, "\\012$000,000",
                                                    1000, card, r.h.viewport.get());
    // A fatal failure in SetUp keeps the test body from running. The bodies use jackpots[0]
    // without a check, and it is added only after this line.
    ASSERT_EQ(jackpot.meter->ready, 1);
    // The left edge lies at depth 5.0 and the right one at 5.5, so the panel is drawn in
    // perspective and not as an upright rectangle.
    jackpot.corners = {{-2.0f, 1.5f, 5.0f}, {-0.2f, 1.6f, 5.5f}, {-0.2f, 1.0f, 5.5f}, {-2.0f, 1.1f, 5.0f}};
    room.jackpots.push_back(std::move(jackpot));

    // The dialog.
    room.tabBackground = MakeSprite(card, "panel", 360, 240, {0x2A3A5A});
    room.tabSeatSelection = MakeSprite(card, "tab", 360, 28, {0x7A4A20});
    room.idleDealerInDialog = MakeSprite(card, "didle", 24, 48, {0x806040, 0x908050}, 2);
    room.playingDealerInDialog = MakeSprite(card, "dplay", 24, 48, {0xD04040, 0xE06060}, 2);
    for (int i = 0; i < 3; ++i) {
      room.dialogButtons[i] = MakeSprite(card, "button" + std::to_string(i), 90, 26, {0x305030, 0x50A050, 0x70F070}, 3);
    }
    room.dialogGeometry = DialogGeometry{220, 60, 88, 0, 15, 240, 115, 40, 20};
    room.dialogLayouts.resize(1);
    TableDialogLayout& l = room.dialogLayouts[0];
    // The range takes in all three tables, so the dialog opened on table 1002 uses this layout.
    // The seat count matches the two seats given to each table above.
    l.firstTableId = 1001;
    l.lastTableId = 1003;
    l.seatCount = 2;
    l.dealerPos = {168, 50};
    l.characterPos[0] = {60, 120};
    l.characterPos[1] = {200, 120};
    l.namePos[0] = {50, 170};
    l.namePos[1] = {200, 170};
    l.tableSprite = MakeSprite(card, "dtable", 280, 120, {0x206030, 0x30A048}, 2);

    // Red runs from 40 to 159 and green from 30 to 129, while blue switches between 60 and 90 in
    // squares of 40 pixels. Background put back in the wrong place thus differs from what belongs
    // there.
    floor = MakeDib("floor.bmp", PatternPicture(800, 465, [](int x, int y) {
                      return static_cast<std::uint32_t>((40 + x * 120 / 800) << 16 | (30 + y * 100 / 465) << 8 |
                                                        (((x / 40 + y / 40) % 2) ? 90 : 60));
                    }));
    background = std::make_unique<CGySprite>(card);
    background->CreateFromDib(*floor, 3);
    // The second background is one flat colour, unlike the first almost everywhere. The session
    // switches to it late, so leftovers of the old one would be seen.
    other = std::make_unique<CGySprite>(card);
    other->Create(800, 465, 3);
    other->FillRectangle(0x203040);

    // Both viewports need the same camera, otherwise the meter's panel would land on different
    // pixels in the two pictures.
    for (CGyViewport* vp : {r.h.viewport.get(), &whole}) SetCamera(*vp);
    ASSERT_TRUE(whole.Create(800, 465, 0));
    // Only the composer's viewport presents to the window. The other one is read through
    // PresentedImage.
    r.h.viewport->SetPresenter(&window);
    r.h.viewport->SetBackground(GyPoint{0, 0}, background.get(), nullptr, false);
    whole.SetBackground(GyPoint{0, 0}, background.get(), nullptr, false);
    // Both units cover the full 800 by 465 picture, so neither drawing is cut smaller than the
    // other.
    unit = r.h.viewport->CreateUnit(GyRect{0, 0, 800, 465});
    wholeUnit = whole.CreateUnit(GyRect{0, 0, 800, 465});
  }

  // One frame both ways; the pictures must agree.
  void Frame(const std::string& step) {
    // The composer gets the unit and decides itself how much to draw, while the reference below
    // opens and closes its unit by hand around a full DrawRoom.
    composer.Compose(r.h.viewport.get(), unit, r.room, r.state, amounts);
    whole.BeginUnit(wholeUnit, 3, true);
    // Composing the meter only when it changed, as the composer does: both
    // draw the same texture, which one of them composes.
    zel::render::DrawRoom(&whole, r.room, r.state, amounts, zel::render::MeterWindows::ComposeChanged);
    whole.EndUnit();
    // ASSERT leaves only this helper, not the test that called it, so the later steps still run
    // after a mismatch. The step name tells which frame went wrong.
    ASSERT_EQ(Differing(r.h.viewport->PresentedImage(), whole.PresentedImage()), 0) << step;
    // The engine's image can be right while a rectangle is missing from those presented. Only this
    // second comparison notices that.
    ASSERT_EQ(Differing(window.screen, whole.PresentedImage()), 0) << step << " (the window)";
  }
  // Tells how the latest Compose call went, so it has to be read after Frame and before the next
  // one.
  FrameComposer::FrameKind Kind() const { return composer.LastFrame().kind; }

  RenderRoom r;
  MessageTexts texts;  // the dialog's lines
  // Members are built in the order they are declared, so r must stay above this one, which takes
  // its card from r.
  CGyViewport whole{r.h.card.get()};
  GyUnit* unit = nullptr;
  GyUnit* wholeUnit = nullptr;
  RectWindow window;
  FrameComposer composer;
  std::unique_ptr<CDib> floor;
  std::unique_ptr<CGySprite> background, other;
  // Reads first at each call, so a test that sets it changes the amounts of the next frame without
  // replacing the source.
  zel::render::TableAmountsSource amounts = [this](std::int32_t) { return zel::render::TableAmounts{first, 5000}; };
  std::int32_t first = 250;
};

TEST_F(FrameComposerTest, EveryFrameOfASessionIsTheWholeComposition) {
  using K = FrameComposer::FrameKind;
  // The reference is to the object owned by the unique_ptr, and it stays valid while the steps
  // change the rest of the room.
  CJackpotMeter& meter = *r.room.jackpots[0].meter;
  // Gives the ticks below an amount to count towards.
  meter.target = 1500;
  Frame("first");
  EXPECT_EQ(Kind(), K::Whole);

  // One change to the shared scene and the kind of frame it must lead to. Steps that alter the
  // dialog, the focus or the background expect Whole, other visible changes expect Damage, and a
  // step without change or tick expects Unchanged.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool tick;  // the meter counts and scrolls
    K expected;
  };
  // The steps build on each other and cannot be reordered freely. The seat emptied in "a seat
  // left" is the one taken and renamed later in the open dialog, and the focus ring has to be
  // there before a character can walk under it.
  const Step steps[] = {
      {"idle, the meter moves", [] {}, true, K::Damage},
      {"idle, the meter moves again", [] {}, true, K::Damage},
      {"nothing moves", [] {}, false, K::Unchanged},
      {"an animation step", [&] { r.room.animations[0].step = 1; }, false, K::Damage},
      {"both animations", [&] { r.room.animations[0].step = 2, r.room.animations[1].step = 1; }, true, K::Damage},
      {"navigator hovered", [&] { r.room.navigators[1].hover = NavigatorHover::Pointed; }, true, K::Damage},
      {"navigator pressed", [&] { r.room.navigators[1].hover = NavigatorHover::Pressed; }, false, K::Damage},
      {"navigator left", [&] { r.room.navigators[1].hover = NavigatorHover::None; }, true, K::Damage},
      {"a seat taken (a dealer plays)", [&] { r.room.seats[0].value = 2; }, true, K::Damage},
      {"a character moves over another", [&] { r.room.seats[1].x = 150, r.room.seats[1].depth = 9; }, true, K::Damage},
      {"the character goes behind", [&] { r.room.seats[1].depth = 0; }, false, K::Damage},
      {"a seat left", [&] { r.room.seats[2].value = -1; }, true, K::Damage},
      {"a seat added", [&] { r.room.seats.push_back(r.room.seats[4]), r.room.seats.back().x = 20; }, true, K::Damage},
      {"a dealer frame", [&] { r.room.tables[2].dealerFrame = 1; }, false, K::Damage},
      {"a new amount on the meter", [&] { meter.target = 98765; }, true, K::Damage},
      {"the dialog opens",
       [&] {
         // While the dialog just stays open, a moving meter is still expected to cost only Damage.
         // Changes to the dialog itself expect Whole.
         r.state.dialog = zel::render::DialogState::Open;
         // Table 1002 owns seats[2], which a later step changes to alter a seat shown in this
         // dialog.
         r.state.dialogTable = 1002;
       },
       true, K::Whole},
      {"the dialog open, the meter moves", [] {}, true, K::Damage},
      {"a dialog button hovered",
       [&] {
         r.state.hoverIndex = 0;
         r.state.button = zel::render::ButtonState::Hovered;
       },
       true, K::Whole},
      {"the dialog's amount changes", [&] { first = 777; }, false, K::Whole},
      {"a seat of the open table changes", [&] { r.room.seats[2].value = 1, r.room.seats[2].userName = "renamed"; },
       true, K::Whole},
      {"the dialog closes", [&] { r.state = zel::render::InteractionState{}; }, true, K::Whole},
      {"the keyboard focus on a table",
       [&] { r.state.focus = zel::render::Focus{zel::render::FocusKind::Table, 1001, 90, 170, 70, 90}; }, true,
       K::Whole},
      {"the focus ring stays, the meter moves", [] {}, true, K::Damage},
      {"a character walks under the ring", [&] { r.room.seats[4].x = 95, r.room.seats[4].y = 180; }, false, K::Damage},
      {"the focus leaves", [&] { r.state.focus = zel::render::Focus{}; }, true, K::Whole},
      {"a new background",
       [&] {
         // Both viewports must switch together, as the reference picture would otherwise keep the
         // old background.
         r.h.viewport->UpdateBackground(background.get(), other.get());
         whole.UpdateBackground(background.get(), other.get());
       },
       true, K::Whole},
      {"idle on the new background", [] {}, true, K::Damage},
      {"nothing moves on it", [] {}, false, K::Unchanged},
  };
  for (const Step& s : steps) {
    // The change comes before the tick, so a new target already counts in the same frame, as in "a
    // new amount on the meter".
    s.change();
    if (s.tick) meter.Tick();
    Frame(s.what);
    EXPECT_EQ(Kind(), s.expected) << s.what;
    if (Kind() == K::Damage) {
      // Half of the picture is 186000 of 372000 pixels. A composer that reported Damage but
      // repainted nearly everything would still give equal pictures, and only this limit would
      // catch it.
      EXPECT_LT(composer.LastFrame().composedPixels, 800 * 465 / 2) << s.what;
    }
  }
  // Makes sure that the window really was fed by rectangles. With whole pictures alone its
  // comparison would prove nothing about them.
  EXPECT_GT(window.partial, 10);
}

TEST_F(FrameComposerTest, ADrawOutsideTheFramesMakesTheNextOneWhole) {
  Frame("first");
  // The tick brings the composer to a partial frame first, so the Whole frames that follow are due
  // to the host's drawing and not to a fresh start.
  r.room.jackpots[0].meter->Tick();
  Frame("second");
  EXPECT_EQ(Kind(), FrameComposer::FrameKind::Damage);
  // The host draws into the picture between two frames, in a unit of its own
  // and outside any unit.
  GyUnit* hostUnit = r.h.viewport->CreateUnit(GyRect{0, 0, 100, 100});
  r.h.viewport->BeginUnit(hostUnit, 3, false);
  const GyRect box{10, 10, 50, 50};
  // The reference viewport never gets this box, so Frame passes only if the composer paints over
  // it.
  r.h.viewport->FillRectangle(0xFF00FF, &box);
  r.h.viewport->EndUnit();
  Frame("after the host's unit");
  EXPECT_EQ(Kind(), FrameComposer::FrameKind::Whole);
  // Here no unit is open, and the composer has to notice the drawing all the same.
  r.h.viewport->FillRectangle(0x00FFFF, &box);
  Frame("after a fill outside any unit");
  EXPECT_EQ(Kind(), FrameComposer::FrameKind::Whole);
  // Nothing in the room has changed since the last frame, so Forget alone is the reason for a
  // whole composition here.
  composer.Forget();
  Frame("forgotten");
  EXPECT_EQ(Kind(), FrameComposer::FrameKind::Whole);
}

TEST_F(FrameComposerTest, AMeterRepaintsWhatItsChangedTexelsReach) {
  // Over many digit and pattern steps, with the pattern scrolling and with
  // only the digits rolling: every frame equals the whole composition, and
  // a meter whose pattern stands still repaints far less of its panel.
  CJackpotMeter& meter = *r.room.jackpots[0].meter;
  Frame("first");
  double scrolling = 0, rolling = 0;
  // The pattern scrolls in the first round and stands still in the second, where scrollStep is 0
  // and only the digits move.
  for (const int step : {3, 0}) {
    meter.scrollStep = step;
    // Counted from the amount now shown, so both rounds start with 4000 to go, wherever the first
    // one ended.
    meter.target = meter.shown + 4000;  // fast at first, then the last digits slow down
    std::int64_t composed = 0;
    for (int i = 0; i < 60; ++i) {
      meter.Tick();
      Frame("scroll step " + std::to_string(step) + ", frame " + std::to_string(i));
      // Unchanged passes as well as Damage, since a tick need not alter the picture.
      EXPECT_NE(Kind(), FrameComposer::FrameKind::Whole) << i;
      composed += composer.LastFrame().composedPixels;
    }
    (step != 0 ? scrolling : rolling) = static_cast<double>(composed) / 60;
  }
  // Guards the next check, which would also hold if the second round had repainted nothing at all.
  EXPECT_GT(rolling, 0);
  EXPECT_LT(rolling, scrolling / 2);
}

TEST(DamageBetween, ChangedCallsGiveBothPlacesAndExtraCallsTheirs) {
  // Sets only the source and the bounds. The other fields keep their defaults, so two records
  // differ just where a case makes them differ.
  auto record = [](std::uint64_t source, GyRect bounds) {
    GyDrawRecord r;
    r.source = source;
    r.bounds = bounds;
    return r;
  };
  // The last rectangle has equal left and right edges and so covers no pixels. It serves the case
  // in which a changed call must add no damage.
  const GyRect a{0, 0, 10, 10}, b{20, 0, 30, 10}, b2{25, 5, 35, 15}, c{40, 40, 50, 50}, empty{5, 5, 5, 9};
  // The same vector serves all cases. Each call replaces its contents, as the expected lists hold
  // nothing from the case before.
  std::vector<GyRect> damage;
  zel::render::DamageBetween({record(1, a), record(2, b)}, {record(1, a), record(2, b)}, damage);
  EXPECT_TRUE(damage.empty());
  zel::render::DamageBetween({record(1, a), record(2, b)}, {record(1, a), record(2, b2)}, damage);
  // The moved call damages the place it left, b, and the place it now covers, b2.
  EXPECT_EQ(damage, (std::vector<GyRect>{b, b2}));
  zel::render::DamageBetween({record(1, a), record(2, b)}, {record(1, a), record(2, b), record(3, c)}, damage);
  EXPECT_EQ(damage, (std::vector<GyRect>{c}));
  // A call left out shifts the ones after it: they are repainted too.
  zel::render::DamageBetween({record(1, a), record(2, b), record(3, c)}, {record(1, a), record(3, c)}, damage);
  // Calls are paired by position. The second pair is b against c and gives both, and the third old
  // call has no partner and gives c again. The repeated rectangle is kept, not merged.
  EXPECT_EQ(damage, (std::vector<GyRect>{b, c, c}));
  // The same place, another version of the picture.
  GyDrawRecord newer = record(1, a);
  newer.version = 1;
  zel::render::DamageBetween({record(1, a), record(9, empty)}, {newer, record(8, empty)}, damage);
  // Old and new bounds are equal, so a is listed once and not twice. The second pair differs in
  // its source, but its bounds are empty and add nothing.
  EXPECT_EQ(damage, (std::vector<GyRect>{a}));
  // A quad over a newer texture that knows what changed since the version
  // drawn before: only those parts; since another version: the whole box.
  auto quad = [&](std::uint64_t version, std::uint64_t since) {
    // Both parts lie inside the bounds c, so a list of parts can be told from the whole box.
    GyDrawRecord q = record(5, c);
    q.op = GyDrawRecord::Op::Quad;
    q.shape = 3;
    q.version = version;
    q.since = since;
    q.parts = {GyRect{41, 42, 43, 44}, GyRect{45, 40, 50, 41}};
    return q;
  };
  zel::render::DamageBetween({quad(7, 0)}, {quad(8, 7)}, damage);
  // The old call drew version 7 and the new one knows its changes since 7, so the two parts cover
  // all that differs.
  EXPECT_EQ(damage, (std::vector<GyRect>{{41, 42, 43, 44}, {45, 40, 50, 41}}));
  zel::render::DamageBetween({quad(6, 0)}, {quad(8, 7)}, damage);
  // Version 6 was drawn before, but the parts only tell what changed since 7. The step from 6 to 7
  // is unknown, so the whole box is due.
  EXPECT_EQ(damage, (std::vector<GyRect>{c}));
  GyDrawRecord moved = quad(8, 7);
  moved.shape = 4;  // another geometry
  zel::render::DamageBetween({quad(7, 0)}, {moved}, damage);
  // The versions fit here, yet with another shape the same texels land on other pixels, so the
  // parts no longer help.
  EXPECT_EQ(damage, (std::vector<GyRect>{c}));
  // What is known of a change is not part of the call.
  zel::render::DamageBetween({quad(8, 0)}, {quad(8, 7)}, damage);
  // The two calls differ only in since, 0 against 7, and draw the same version 8.
  EXPECT_TRUE(damage.empty());
}

}  // namespace
