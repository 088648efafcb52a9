/*
 * Checks how script text becomes typed values, from single numbers up to rectangles and camera
 * matrices. The number tests call the parsing functions directly; the string, point and camera
 * tests build one entry with Def and query its getters. The rectangle test loads a whole script
 * from a scratch directory, because it looks definitions up by name. Output arguments are often
 * filled with stale values before a call, which exposes a getter that leaves them untouched.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "script/script.h"
#include "script/value_forms.h"
#include "tests/script/temp_dir.h"

using zel::CMatrix;
using zel::CountedString;
using zel::CountedStringArray;
using zel::CScript;
using zel::CScriptEntry;
using zel::IsNumber;
using zel::ParseFloat;
using zel::ParseInt;
using zel::Vec3;
using zel::Vect2;

namespace {

using namespace std::string_literals;

// A definition from statement text, as the reader would have made it.
CScriptEntry Def(const std::string& statement) {
  CScriptEntry e;
  // EXPECT rather than ASSERT: gtest's fatal assertions need a function returning void. A failed
  // parse is reported and the entry still returned.
  EXPECT_TRUE(e.Parse(CountedString(statement))) << statement;
  return e;
}

// Hex counts only when 0x comes first, so " 0x10" and "-0x10" are read as decimal and stop at the
// x with 0. Decimal overflow clamps to the int32 limits; hex overflow ends with all bits set,
// which is -1.
TEST(NumberConversions, ParseInt) {
  const struct {
    // A std::string keeps the NUL inside the last row. That literal is split so \0 and 5 do not
    // merge into one octal escape; parsing must stop at the NUL.
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"0x1F", 31},
      {"0X10", 16},
      {"-5", -5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"0x", 0},
      {"0xg", 0},
      {"0xFFFFFFFF", -1},
      {"0x123456789", -1},
      {"0xEABDAA", 0xEABDAA},
      {"  \t42", 42},
      {"+7", 7},
      {"-", 0},
      {" 0x10", 0},
      {"-0x10", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
      {"1\0"
       "5"s,
       1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(std::string_view(c.text)), c.value) << c.text;
}

TEST(NumberConversions, IsNumberLooksAtTheFirstByte) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {{".5", true},  {"-1", true}, {"0x10", true},         {"7up.bmp", true},
               {"+1", false}, {"", false},  {"pics\\a.bmp", false}, {" 1", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumber(c.text), c.number) << c.text;
    EXPECT_EQ(IsNumber(CountedString(c.text)), c.number) << c.text;
  }
}

TEST(NumberConversions, ParseFloat) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"0.9", 0.9f},     {"-1.5e2", -150.0f},  {".25", 0.25f}, {"5.", 5.0f},   {"  +3", 3.0f},
               {"2.5x", 2.5f},    {"1e", 1.0f},         {"abc", 0.0f},  {"", 0.0f},     {".", 0.0f},
               {"-", 0.0f},       {"inf", 0.0f},        {"nan", 0.0f},  {"0x10", 0.0f}, {"1e-60", 0.0f},
               {"1e60", FLT_MAX}, {"-1e400", -FLT_MAX}, {"--1", 0.0f}};
  for (const auto& c : cases) {
    const float got = ParseFloat(c.text);
    // Needed beside the value check: EXPECT_FLOAT_EQ allows a few units in the last place, and
    // infinity is one such step above FLT_MAX, so it would accept infinity in the clamped rows.
    EXPECT_TRUE(std::isfinite(got)) << c.text;
    EXPECT_FLOAT_EQ(got, c.value) << c.text;
  }
}

TEST(ValueForms, StringIntAndList) {
  const CScriptEntry alpha = Def("const Alpha : 128");
  EXPECT_EQ(alpha.GetString("d").bytes(), "128");
  EXPECT_EQ(alpha.GetInt(7), 128);

  const CScriptEntry nameOnly = Def("const bare");
  EXPECT_EQ(nameOnly.GetString("fallback").bytes(), "fallback");
  EXPECT_EQ(nameOnly.GetString(nullptr).GetLength(), 0);
  EXPECT_EQ(nameOnly.GetInt(7), 7);
  CountedStringArray list{CountedString("stale")};
  nameOnly.GetList(list);
  EXPECT_TRUE(list.empty());

  const CScriptEntry colon = Def("const c :");  // one value: still too short
  EXPECT_EQ(colon.GetInt(3), 3);

  const auto listOf = [](const std::string& statement) {
    CountedStringArray out;
    Def(statement).GetList(out);
    std::vector<std::string> names;
    for (const CountedString& s : out) names.emplace_back(s.bytes());
    return names;
  };
  EXPECT_EQ(listOf("const l : a, b, c"), (std::vector<std::string>{"a", "b", "c"}));
  // The token between two elements is skipped without being compared to a comma, so b is lost
  // here.
  EXPECT_EQ(listOf("const l : a b c"), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(listOf("const l : a,"), (std::vector<std::string>{"a"}));
}

// A group is found by its opening parenthesis and read by position: x one token later, y three
// later, and a token four later must exist. "(10, 20" lacks that one and yields nothing; "(1 2 3 4
// 5 6" yields (1,3).
TEST(ValueForms, Vect2AndVect2List) {
  const struct {
    const char* statement;
    Vect2 point;
    std::vector<Vect2> list;
  } cases[] = {
      {"vect2 p : (10,20)", {0, 0}, {}},  // the group search starts at values[2]
      {"vect2 p : vect2 (10, 20)", {10, 20}, {{10, 20}}},
      {"vect2 p : v (10, 20", {0, 0}, {}},
      {"vect2 p : v (1,2) (3,4)", {1, 2}, {{1, 2}, {3, 4}}},
      {"vect2 p : v (1,2),(3,4),(5,6", {1, 2}, {{1, 2}, {3, 4}}},
      {"vect2 p : v (0x10, -3) x y (a, 7)", {16, -3}, {{16, -3}, {0, 7}}},
      {"vect2 p : v", {0, 0}, {}},
      {"vect2 p", {0, 0}, {}},
      {"vect2 p : v ( ( ( ( (", {0, 0}, {{0, 0}}},
      {"vect2 p : v (1 2 3 4 5 6", {1, 3}, {{1, 3}}},  // punctuation is never checked
  };
  for (const auto& c : cases) {
    const CScriptEntry e = Def(c.statement);
    EXPECT_EQ(e.GetVect2(), c.point) << c.statement;
    std::vector<Vect2> list{{9, 9}};
    e.GetVect2List(list);
    EXPECT_EQ(list, c.list) << c.statement;
  }
}

CScript ScriptFrom(const std::string& text) {
  // Declared before the load so that the bare file name resolves. It removes the directory on
  // return, so callers query the script after its file is gone.
  ScratchDir dir;
  dir.Write("s.dsc", text);
  CScript script;
  script.Load("s.dsc");
  return script;
}

// A full group has 25 tokens: twelve numbers, eleven commas and two parentheses. The group in
// "eleven" has 23 and the second one in "cut" has 24, so both are dropped.
TEST(ValueForms, Rect3ReadsGroupsOfTwelveNumbers) {
  const CScript script = ScriptFrom(
      "rect3 one : r (1,2,3, 4,5,6, 7,8,9, 10,11,12);"
      "rect3 two : r (1,2,3,4,5,6,7,8,9,10,11,12) and (-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12.5e0);"
      "rect3 eleven : r (1,2,3,4,5,6,7,8,9,10,11);"
      "rect3 early : (1,2,3,4,5,6,7,8,9,10,11,12);"
      "rect3 cut : r (1,2,3,4,5,6,7,8,9,10,11,12) (1,2,3,4,5,6,7,8,9,10,11,12;"
      "rect3 short : r;");
  std::vector<Vec3> corners{{1, 1, 1}};
  script.GetRect3("ONE", corners);
  EXPECT_EQ(corners, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
  script.GetRect3("two", corners);
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(corners[4], (Vec3{-1, -2, -3}));
  EXPECT_EQ(corners[7], (Vec3{-10, -11, -12.5f}));
  for (const char* name : {"eleven", "early", "short", "missing"}) {
    corners.assign(3, Vec3{});
    script.GetRect3(name, corners);
    EXPECT_TRUE(corners.empty()) << name;
  }
  script.GetRect3("cut", corners);
  EXPECT_EQ(corners.size(), 4u);
  EXPECT_EQ(script.GetConstString("nothing").GetLength(), 0);
}

TEST(ValueForms, CameraPatternsAndTheShortDefinitionDefault) {
  // Presets the outputs to values no case expects, so leftovers from an earlier read cannot pass.
  const auto read = [](const CScriptEntry& e, float& fov, float& second, CMatrix& m) {
    fov = -1;
    second = -1;
    m.m[1][1] = 42;
    e.GetCamera(fov, second, m);
  };
  float fov = 0;
  float second = 0;
  CMatrix m;

  // v[3] = "(": second value 1.0, first triple from v[4].
  read(Def("camera Camera : 0.8, (1,2,3), (4,5,6), (7,8,9), (10,11,12)"), fov, second, m);
  EXPECT_FLOAT_EQ(fov, 0.8f);
  EXPECT_FLOAT_EQ(second, 1.0f);
  const float expected[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 1}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected[r][c]) << r << "," << c;
  }

  // A number at v[3]: the second value, first triple from v[6].
  read(Def("camera Camera : 0.5, 1.33, (1,2,3), (4,5,6), (7,8,9), (-1,-2,-3)"), fov, second, m);
  EXPECT_FLOAT_EQ(fov, 0.5f);
  EXPECT_FLOAT_EQ(second, 1.33f);
  // Counting from the colon as token 0, 1.33 is token 3 and the first triple starts at 6. Each
  // later triple starts eight tokens on, which puts -3 at token 34.
  EXPECT_FLOAT_EQ(m.m[0][0], 1);
  EXPECT_FLOAT_EQ(m.m[3][2], -3);
  EXPECT_FLOAT_EQ(m.m[3][3], 1);
  EXPECT_FLOAT_EQ(m.m[2][3], 0);

  // Shorter than the pattern (the last ")" is the token at b + 29 and is not
  // needed; one token fewer is): the default view.
  const char* shortOnes[] = {
      "camera Camera : 0.5, 1.33, (1,2,3), (4,5,6), (7,8,9), (-1,-2,",
      "camera Camera : 0.8, (1,2,3), (4,5,6), (7,8,9), (10,11,",
      "camera Camera : 0.8",
      "camera Camera",
  };
  for (const char* statement : shortOnes) {
    read(Def(statement), fov, second, m);
    EXPECT_FLOAT_EQ(fov, 0.9f) << statement;
    EXPECT_FLOAT_EQ(second, 1.0f) << statement;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << statement;
    }
  }
  read(CScriptEntry(), fov, second, m);  // a missing definition
  EXPECT_FLOAT_EQ(fov, 0.9f);
  EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);

  // Exactly long enough: the closing parenthesis may be missing.
  read(Def("camera Camera : 0.8, (1,2,3), (4,5,6), (7,8,9), (10,11,12"), fov, second, m);
  // Here 12 is token 32, the last one needed when the first triple starts at 4.
  EXPECT_FLOAT_EQ(fov, 0.8f);
  EXPECT_FLOAT_EQ(m.m[3][2], 12);
}

}  // namespace
