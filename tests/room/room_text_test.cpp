// The conversions and small readers behind the room's reading steps.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "room/room_reading.h"
#include "room/room_rules.h"

using zel::CScriptEntry;

using namespace zel::room;

namespace {

// Parses one statement, given without its closing ';'. A parse that fails is recorded, yet the
// entry is still returned, so the test runs on and may fail again on its fields.
CScriptEntry Entry(const char* statement) {
  CScriptEntry entry;
  EXPECT_TRUE(entry.Parse(std::string_view(statement)));
  return entry;
}

// Reading skips leading blanks, takes a sign and stops at the first character that is no digit, so
// "0x1F" gives the 0 before the x. 2147483648 is one past INT_MAX and is held there, while
// -2147483648 is INT_MIN itself.
TEST(RoomText, DecimalItemsIgnoreHexAndSaturate) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"1001", 1001},
      {"  -7x", -7},
      {"+12", 12},
      {"0x1F", 0},
      {"abc", 0},
      {"", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

// The longest part that forms a number counts: "2.5e-1x" gives 0.25, and "1e", whose exponent has
// no digits, gives 1. Words such as "inf" are no numbers. Values too large stop at the largest
// finite double, so no infinity reaches the room.
TEST(RoomText, DecimalDoublesStopAtTheFirstMisfit) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"-20", -20.0},     {" -7.3", -7.3},      {"+.5", 0.5},    {"1e2", 100.0}, {"1e", 1.0},
      {"2.5e-1x", 0.25},  {"abc", 0.0},         {"", 0.0},       {"-", 0.0},     {"inf", 0.0},
      {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {"1e-999", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseDecimalDouble(c.text), c.value) << c.text;
}

// The pattern comes from a script, so conversions other than %d and %i stay as plain text. "%%"
// becomes one percent sign even where no number is set: "%%d" gives "%d" and does not count as
// numbered, whereas "%%%d" gives "%7" and does.
TEST(RoomText, CharacterPatternsReplaceOnlyIntegerConversions) {
  struct Case {
    const char* pattern;
    std::string formatted;  // with the number 7
    bool numbered;
  } cases[] = {
      {"chars\\room%d.bmp", "chars\\room7.bmp", true},
      {"ch\\z%02d.bmp", "ch\\z07.bmp", true},
      {"p%i.bmp", "p7.bmp", true},
      {"p%3d.bmp", "p  7.bmp", true},
      {"p%-3d.bmp", "p7  .bmp", true},
      {"p%+d %+03d % d", "p+7 +07  7", true},
      {"a%db%d", "a7b7", true},
      {"%s%n%x%p%ld%.2d.bmp", "%s%n%x%p%ld%.2d.bmp", false},  // never read as arguments
      {"%999d.bmp", "%999d.bmp", false},                      // no field wider than two digits
      {"%99d", std::string(98, ' ') + "7", true},
      {"100%", "100%", false},
      {"%%d", "%d", false},
      {"%%%d", "%7", true},
      {"plain.bmp", "plain.bmp", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCharacterPattern(c.pattern, 7), c.formatted) << c.pattern;
    EXPECT_EQ(HasNumberConversion(c.pattern), c.numbered) << c.pattern;
  }
  // INT_MIN has no positive counterpart in 32 bits, so its digits cannot be had by simply negating
  // it.
  EXPECT_EQ(FormatCharacterPattern("n%d", INT_MIN), "n-2147483648");
  // The width of 12 includes the sign: a minus, nine zeros and 42.
  EXPECT_EQ(FormatCharacterPattern("n%012d", -42), "n-00000000042");
}

// Both numbers are 1 unless given, and reading them ends at the first value that is no number: in
// "p.bmp, x, 3" the 3 is never reached. A mask ending in .MS8 sets the alpha flag, one ending in
// .bmp does not.
TEST(RoomText, SpriteFieldsOfCharacterPatterns) {
  struct Case {
    const char* statement;
    const char* picture;
    const char* mask;
    std::int32_t first, second;
    bool alpha;
  } cases[] = {
      {"sprite c : p%d.bmp", "p%d.bmp", "", 1, 1, false},
      {"sprite c : p%d.bmp, 4, 8", "p%d.bmp", "", 4, 8, false},
      {"sprite c : p%d.bmp : m%d.MS8, 4, 8", "p%d.bmp", "m%d.MS8", 4, 8, true},
      {"sprite c : p%d.bmp : m%d.bmp", "p%d.bmp", "m%d.bmp", 1, 1, false},
      {"sprite c : 5, p.bmp, 3", "p.bmp", "", 3, 1, false},  // a leading number skips two values
      {"sprite c : p.bmp, x, 3", "p.bmp", "", 1, 1, false},
      {"sprite c", "", "", 1, 1, false},
  };
  for (const Case& c : cases) {
    const SpriteFields f = ReadSpriteFields(Entry(c.statement));
    EXPECT_EQ(f.picture, c.picture) << c.statement;
    EXPECT_EQ(f.mask, c.mask) << c.statement;
    EXPECT_EQ(f.first, c.first) << c.statement;
    EXPECT_EQ(f.second, c.second) << c.statement;
    EXPECT_EQ(f.alphaMask, c.alpha) << c.statement;
  }
}

TEST(RoomText, JackpotDefinitionLayouts) {
  {
    const JackpotDefinition d = ReadJackpotDefinition(
        Entry(R"(jackpot j : f.bmp, p.bmp, g.bmp, "", "0123456789$.", (20, 0x10), Left, 3, "$ddd")"));
    EXPECT_EQ(d.pictures[0], "f.bmp");
    EXPECT_EQ(d.pictures[1], "p.bmp");
    EXPECT_EQ(d.pictures[2], "g.bmp");
    EXPECT_EQ(d.pictures[3], "");
    EXPECT_EQ(d.glyphs, "0123456789$.");
    // A width may be written in hex, so 0x10 is 16 here, though ParseDecimal would make it 0.
    EXPECT_EQ(d.widths, (std::vector<std::int32_t>{20, 16}));
    EXPECT_EQ(d.direction, 1);  // the word is lowered first
    EXPECT_EQ(d.speed, 3);
    EXPECT_EQ(d.templateText, "$ddd");
  }
  {  // Without a direction word the next value is the template, the pattern stands.
    const JackpotDefinition d =
        ReadJackpotDefinition(Entry(R"(jackpot j : f.bmp, p.bmp, g.bmp, g2.bmp, "0123456789$", (7), "dd")"));
    EXPECT_EQ(d.pictures[3], "g2.bmp");
    EXPECT_EQ(d.widths, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(d.direction, 0);
    // The speed is 1 when the definition gives none.
    EXPECT_EQ(d.speed, 1);
    EXPECT_EQ(d.templateText, "dd");
  }
  {
    const JackpotDefinition d =
        ReadJackpotDefinition(Entry(R"(jackpot j : f, p, g, "", "0123456789", (5), right, 2, "t")"));
    // Right is 2 and left is 1; 0 means that no direction was given.
    EXPECT_EQ(d.direction, 2);
    EXPECT_EQ(d.speed, 2);
  }
  {  // Cut short inside the widths: no direction, no template.
    const JackpotDefinition d = ReadJackpotDefinition(Entry(R"(jackpot j : f, p, g, "", "0123456789", (5, 6)"));
    EXPECT_EQ(d.widths, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(d.direction, 0);
    EXPECT_EQ(d.templateText, "");
  }
  {  // Short of the glyph text.
    const JackpotDefinition d = ReadJackpotDefinition(Entry("jackpot j : f, p"));
    EXPECT_EQ(d.pictures[1], "p");
    EXPECT_EQ(d.pictures[2], "");
    EXPECT_TRUE(d.widths.empty());
  }
}

// The slot is the id divided by 1000, rounded towards zero, and must lie in 0 to 99. So 99999
// gives 99 and 100000 gives -1, while -999 still rounds to slot 0 and -1000 is the first negative
// id refused.
TEST(RoomRules, GameSlotsOfTableIds) {
  struct Case {
    std::int32_t id;
    int slot;
  } cases[] = {{0, 0},  {999, 0},  {1001, 1},   {99999, 99},   {100000, -1},
               {-1, 0}, {-999, 0}, {-1000, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
  for (const Case& c : cases) EXPECT_EQ(GameSlotOf(c.id), c.slot) << c.id;
}

// The pause is the lower bound plus the time modulo the distance between the bounds: 12345 % 200
// is 145, so 100 and 300 give 245. Equal bounds would mean a remainder by zero and give 0, even
// for 250 and 250.
TEST(RoomRules, AnimationPauses) {
  EXPECT_EQ(AnimationPause(0, 0, 12345), 0);
  EXPECT_EQ(AnimationPause(250, 250, 12345), 0);
  EXPECT_EQ(AnimationPause(100, 300, 12345), 100 + 12345 % 200);
  // The steps of 37 end at 999, whose remainder by 200 is 199. That gives 299, the longest pause
  // possible, as the upper bound itself is never reached.
  for (std::uint32_t t = 0; t < 1000; t += 37) {
    const std::int32_t pause = AnimationPause(100, 300, t);
    EXPECT_GE(pause, 100);
    EXPECT_LT(pause, 300);
  }
  // Reversed and extreme bounds give the unsigned remainder, never overflow.
  EXPECT_EQ(AnimationPause(300, 100, 5), 305);
  // Taken as unsigned, the distance between these bounds is 4294967295, so the remainder of 7 is 7
  // and the sum stays within range.
  EXPECT_EQ(AnimationPause(INT_MIN, INT_MAX, 7), INT_MIN + 7);
}

}  // namespace
