// The jackpot meter: its display text, its counting and scrolling, and the
// texture work of one draw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/jackpot_meter_draw.h"
#include "room/jackpot_meter.h"
#include "room/jackpot_text.h"
#include "tests/render/render_fixture.h"

using zel::CJackpotMeter;
using zel::GyCall;
using zel::Vec3;

using namespace zel::test;
using ::testing::ElementsAre;

namespace {

// A meter that failed to load: no pictures, but its text rules apply.
std::unique_ptr<CJackpotMeter> TextOnlyMeter(const std::string& templateText, std::int32_t amount) {
  auto meter = std::make_unique<CJackpotMeter>("", "", "", "", "0123456789 ,.$", std::vector<std::int32_t>{10, 4, 4, 8},
                                               0, 1, templateText, amount, nullptr, nullptr);
  meter->templateText = templateText;
  meter->shown = amount;
  return meter;
}

TEST(JackpotDisplayText, LaysTheAmountIntoTheTemplate) {
  struct Case {
    const char* templ;
    std::int32_t amount;
    const char* shown;
  } cases[] = {
      {"$000,000", 1234, "$001,234"},
      {"$000,000", 12, "$    012"},  // the zeros up to the comma are blanked
      {"000,000", 12, "000,012"},    // a run from the first character never counts
      {"1111110", 0, "      0"},
      {"1111110", 305, "    305"},
      {"$111,110", 0, "$      0"},
      {"$111,110", 123456, "$123,456"},
      {"$000,000", 1234567, "$234,567"},  // digits beyond the template are dropped
      {"$000,000,000", 5000, "$    005,000"},
      {"$000,000,000", 1000000, "$001,000,000"},
      {"$000.00", 5, "$000.05"},      // only a comma ends a group
      {"x0y0", 42, "x4y2"},           // other characters stay
      {"\\010$\\-05000", 7, "$007"},  // escapes take no place
      {"00\\005\\0100", 123, "123"},  // adjacent escapes
      {"000\\01", 9, "009"},          // an escape cut short at the end is dropped
      {"00\\", 9, "09"},
      {"", 5, ""},
      {"000", -5, "000"},  // negative amounts show as 0
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TextOnlyMeter(k.templ, k.amount)->DisplayText(), k.shown) << k.templ << " with " << k.amount;
  }
}

TEST(JackpotDisplayText, EscapesAddTheirSpacingWhereTheyStand) {
  const zel::room::JackpotTemplate t = zel::room::ParseJackpotTemplate("\\003\\002$\\010\\-0400,\\ab1");
  EXPECT_EQ(t.lead, 5);
  EXPECT_EQ(t.chars, "$00,");
  EXPECT_THAT(t.after, ElementsAre(6, 0, 0, 0));  // "\ab1" reads as 0 pixels
}

// A ready meter over real pictures: face 40 x 20, pattern `patternWidth` x 20,
// a glyph strip of 14 cells of `cell` rows.
struct MeterFixture {
  explicit MeterFixture(int cell = 20, int patternWidth = 50, bool secondStrip = false) {
    WriteBmp24("face.bmp", SolidPicture(40, 20, 0x202020));
    WriteBmp24("pattern.bmp", PatternPicture(patternWidth, 20, [](int x, int) { return 0x010101u * (x * 4 % 256); }));
    WriteBmp24("strip.bmp", SolidPicture(8, 14 * cell, 0xFFFFFF));
    if (secondStrip) WriteBmp24("strip2.bmp", SolidPicture(8, 14 * cell, 0x808080));
    meter = std::make_unique<CJackpotMeter>("face.bmp", "pattern.bmp", "strip.bmp", secondStrip ? "strip2.bmp" : "",
                                            "0123456789 ,.$", std::vector<std::int32_t>{6, 3, 3, 7}, 1, 5, "$000", 0,
                                            r.h.card.get(), r.h.viewport.get());
  }
  RenderRoom r;
  std::unique_ptr<CJackpotMeter> meter;
};

TEST(JackpotTick, CountingStepsFollowTheDistance) {
  MeterFixture f(20);
  CJackpotMeter& m = *f.meter;
  ASSERT_EQ(m.ready, 1);
  ASSERT_EQ(m.GlyphHeight(), 20);
  struct Case {
    std::int32_t distance;
    std::int32_t roll;      // before the tick
    std::int32_t advanced;  // shown after minus before
    std::int32_t rollAfter;
  } cases[] = {
      {600, 0, 1, 0},   {5000, 0, 1, 0}, {599, 0, 0, 10}, {400, 0, 0, 10}, {399, 0, 0, 5},
      {200, 0, 0, 5},   {199, 0, 0, 4},  {100, 0, 0, 2},  {1, 0, 0, 1},    {39, 0, 0, 1},
      {600, 19, 1, 19}, {599, 15, 1, 5}, {199, 17, 1, 1},
  };
  for (const Case& k : cases) {
    m.shown = 1000;
    m.target = 1000 + k.distance;
    m.roll = k.roll;
    m.Tick();
    EXPECT_EQ(m.shown - 1000, k.advanced) << "distance " << k.distance << " roll " << k.roll;
    EXPECT_EQ(m.roll, k.rollAfter) << "distance " << k.distance << " roll " << k.roll;
  }
}

TEST(JackpotTick, ReachesTheTargetAndDropsAtOnce) {
  MeterFixture f(8);
  CJackpotMeter& m = *f.meter;
  m.shown = 0;
  m.target = 3;
  int ticks = 0;
  while (m.shown < m.target && ticks < 1000) {
    m.Tick();
    ++ticks;
  }
  EXPECT_EQ(m.shown, 3);
  EXPECT_EQ(ticks, 3 * 8);  // a step of one row when close
  m.Tick();
  EXPECT_EQ(m.roll, 0);

  m.roll = 5;
  m.target = 1;  // a jackpot won
  m.Tick();
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.roll, 0);
}

TEST(JackpotTick, ScrollWrapsAroundThePattern) {
  MeterFixture f(20, 50);
  CJackpotMeter& m = *f.meter;
  struct Case {
    std::int32_t scroll, step, after;
  } cases[] = {{0, 5, 5}, {48, 5, 3}, {2, -5, 47}, {0, -1, 49}, {10, 0, 10}, {10, -120, 40}, {10, 170, 30}};
  for (const Case& k : cases) {
    m.scroll = k.scroll;
    m.scrollStep = k.step;
    m.target = m.shown;
    m.Tick();
    EXPECT_EQ(m.scroll, k.after) << k.scroll << " + " << k.step;
  }
}

TEST(JackpotTick, NotReadyOrWithoutCellsNothingDivides) {
  const auto idleMeter = TextOnlyMeter("000", 5);
  CJackpotMeter& idle = *idleMeter;
  idle.target = 900;
  idle.scrollStep = 3;
  idle.Tick();
  EXPECT_EQ(idle.shown, 5);
  EXPECT_EQ(idle.scroll, 0);

  MeterFixture f(20);
  CJackpotMeter& m = *f.meter;
  m.glyphs.clear();  // no cells: the count waits, the scroll goes on
  m.shown = 1;
  m.target = 900;
  m.scrollStep = 3;
  m.Tick();
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.scroll, 3);
}

// Texture calls of one draw, as "label.Op(args)".
std::vector<std::string> TextureCalls(const RenderRoom& r) {
  std::vector<std::string> lines;
  for (const GyCall& call : r.h.gyCalls.calls) {
    if (call.kind != "texture" && call.op != "SetTexture" && call.op != "DrawPrimitive") continue;
    std::string line = call.op + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
    lines.push_back(line + ")");
  }
  return lines;
}

const std::vector<Vec3> kPanel = {{-1, 1, 5}, {1, 1, 5}, {1, -1, 5}, {-1, -1, 5}};

TEST(JackpotDraw, ComposesPatternAndGlyphWindows) {
  MeterFixture f(20, 50, true);
  CJackpotMeter& m = *f.meter;
  m.templateText = "$\\00200,\\-10";
  m.shown = 1234;
  m.scroll = 30;  // 20 columns to the pattern's end, then 20 from its start
  m.roll = 7;
  f.r.ClearCalls();
  zel::render::DrawJackpotMeter(f.r.h.viewport.get(), m, kPanel);
  const auto calls = TextureCalls(f.r);
  // Display "$34,": '$' at 0 (width 7), '3' at 9 (escape +2), '4' at 15 rolling
  // from the second strip, ',' at 21 (width 3).
  ASSERT_GE(calls.size(), 9u);
  EXPECT_EQ(calls[0], "Load(30,0,50,20,0,0)");
  EXPECT_EQ(calls[1], "Load(0,0,20,20,20,0)");
  EXPECT_EQ(calls[2], "SetAlpha(0,0,0,0,40,20)");
  EXPECT_EQ(calls[3], "SetAlpha(0,0,0,260,7,280)");
  EXPECT_EQ(calls[4], "SetAlpha(9,0,0,60,6,80)");
  EXPECT_EQ(calls[5], "SetAlpha(15,0,0,87,6,107)");
  EXPECT_EQ(calls[6], "SetAlpha(21,0,0,220,3,240)");
  EXPECT_THAT(std::vector<std::string>(calls.begin() + 7, calls.end()),
              ElementsAre("SetTexture(0)", "DrawPrimitive(6,4)", "SetTexture(0)", "DrawPrimitive(6,4)"));
}

TEST(JackpotDraw, UnknownCharactersAndMissingWidths) {
  MeterFixture f(20, 50);
  CJackpotMeter& m = *f.meter;
  m.shown = 7;
  m.widths = {6, 3};         // no width for '.' and '$'
  m.templateText = "x$0.0";  // 'x' is not a glyph: blank, digit width
  f.r.ClearCalls();
  zel::render::DrawJackpotMeter(f.r.h.viewport.get(), m, kPanel);
  std::vector<std::string> windows;
  for (const std::string& call : TextureCalls(f.r)) {
    if (call.rfind("SetAlpha(", 0) == 0) windows.push_back(call);
  }
  // Clear; 'x' blank but 6 wide; '$' at 6, 0 wide: no window; '0' at 6; '.' 0 wide; '7' at 12.
  EXPECT_THAT(windows, ElementsAre("SetAlpha(0,0,0,0,40,20)", "SetAlpha(6,0,0,0,6,20)", "SetAlpha(12,0,0,140,6,160)"));
}

TEST(JackpotDraw, NothingWithoutFourCornersOrWhenNotReady) {
  MeterFixture f;
  f.r.ClearCalls();
  zel::render::DrawJackpotMeter(f.r.h.viewport.get(), *f.meter, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  EXPECT_TRUE(f.r.h.gyCalls.calls.empty());
  f.meter->ready = 0;
  zel::render::DrawJackpotMeter(f.r.h.viewport.get(), *f.meter, kPanel);
  EXPECT_TRUE(f.r.h.gyCalls.calls.empty());
}

}  // namespace
