#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"
#include "tests/script/temp_dir.h"

using zel::CScript;
using zel::CScriptEntry;
using zel::ScriptValues;
using zel::Vect2;

namespace {

CScript ScriptFrom(const std::string& text) {
  ScratchDir dir;
  dir.Write("s.dsc", text);
  CScript script;
  script.Load("s.dsc");
  return script;
}

TEST(DefinitionTable, FindIgnoresCaseAndFallsBackToTheEmptyEntry) {
  const CScript script = ScriptFrom(
      "const alpha : 1; CONST Beta : 2; sprite alpha : pic.bmp; Const \"two words\" : 3; camera Camera : 0.7;"
      "const alphab : 4; const alph : 5; const \"ALPHA\xC9\" : 6; const \"alpha\xE9\" : 7;");
  EXPECT_EQ(script.Find("CONST", "ALPHA").GetInt(0), 1);
  EXPECT_EQ(script.Find("const", "beta").GetInt(0), 2);
  EXPECT_EQ(script.Find("const", "Two Words").GetInt(0), 3);
  EXPECT_EQ(script.Find("const", "alphab").GetInt(0), 4);
  EXPECT_EQ(script.Find("const", "alph").GetInt(0), 5);
  EXPECT_EQ(script.Find("const", "alpha\xC9").GetInt(0), 6);  // only ASCII letters fold
  EXPECT_EQ(script.Find("const", "ALPHA\xE9").GetInt(0), 7);
  EXPECT_EQ(script.Find("Sprite", "Alpha").GetString("").bytes(), "pic.bmp");
  EXPECT_EQ(script.Find("camera", "Camera").Values().size(), 2u);

  for (const auto& [type, name] : std::vector<std::pair<const char*, const char*>>{
           {"const", "gamma"}, {"const", ""}, {"", ""}, {"sprite", "beta"}, {"cons", "alpha"}, {nullptr, nullptr}}) {
    const CScriptEntry& missing = script.Find(type, name);
    EXPECT_EQ(&missing, &script.defaultEntry);
    EXPECT_TRUE(missing.type().empty());
    EXPECT_TRUE(missing.name().empty());
    EXPECT_TRUE(missing.Values().empty());
  }
}

// Lookups decide most probes on a folded prefix of type and name (sixteen
// bytes with a NUL between them) and read the text only on a tie. Names and
// types around that length, sharing the prefix, a type that is a prefix of
// another and bytes above 0x7F must still each find their own definition,
// and near misses none.
TEST(DefinitionTable, FindAroundTheLengthOfThePrefixKey) {
  struct Definition {
    std::string type;
    std::string name;
  };
  const std::vector<Definition> defined = {
      {"const", "abcdefghi"},      // type, NUL and name: 15 bytes
      {"const", "abcdefghij"},     // 16
      {"const", "abcdefghijk"},    // 17, the same sixteen bytes as the one before
      {"const", "abcdefghijkl"},   // 18
      {"const", "abcdefghijkm"},   // differs past the prefix
      {"abcdefghijklmno", "p"},    // the type alone is 15 bytes
      {"abcdefghijklmno", "q"},    // ... a name's one byte left in the prefix
      {"abcdefghijklmnop", "a"},   // 16: no name byte in the prefix
      {"abcdefghijklmnopq", "a"},  // 17: the type does not fit either
      {"abcdefghijklmnopq", "b"},  //
      {"ab", "zz"},                // a shorter type orders first ...
      {"abc", "aa"},               // ... whatever the names
      {"const", "\xE9"},           // unsigned bytes: after every ASCII name
      {"const", "z"},              //
      {"", ""},                    // quoted empty tokens: the all-zero prefix
      {"", "x"},                   //
  };
  std::string text;
  for (std::size_t i = 0; i < defined.size(); ++i) {
    text += "\"" + defined[i].type + "\" \"" + defined[i].name + "\" : " + std::to_string(i) + ";\n";
  }
  const CScript script = ScriptFrom(text);
  ASSERT_EQ(script.entries.size(), defined.size());
  for (std::size_t i = 1; i < script.entries.size(); ++i) {
    ASSERT_LT(CompareEntries(script.entries[i - 1], script.entries[i]), 0) << i;
  }
  const auto upper = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
  };
  for (std::size_t i = 0; i < defined.size(); ++i) {
    const Definition& d = defined[i];
    EXPECT_EQ(script.Find(d.type.c_str(), d.name.c_str()).GetInt(-1), static_cast<std::int32_t>(i)) << d.name;
    EXPECT_EQ(script.Find(upper(d.type).c_str(), upper(d.name).c_str()).GetInt(-1), static_cast<std::int32_t>(i))
        << d.name;
  }
  for (const auto& [type, name] : std::vector<std::pair<const char*, const char*>>{
           {"const", "abcdefgh"},
           {"const", "abcdefghijklm"},
           {"const", "abcdefghijkn"},
           {"const", "abcdefghijj"},
           {"abcdefghijklmno", "r"},
           {"abcdefghijklmnop", "b"},
           {"abcdefghijklmnopq", "c"},
           {"abcdefghijklmnopqr", "a"},
           {"abcdefghijklmnopp", "a"},
           {"ab", "zzz"},
           {"abc", "a"},
           {"const", "\xE8"},
           {"", "y"},
       }) {
    EXPECT_EQ(&script.Find(type, name), &script.defaultEntry) << type << " " << name;
  }

  // A table read without its final sort has no keys yet; written in table
  // order, its lookups must find the same definitions.
  std::string inOrder;
  for (const CScriptEntry& e : script.entries) {
    inOrder +=
        "\"" + std::string(e.type()) + "\" \"" + std::string(e.name()) + "\" : " + std::to_string(e.GetInt(-1)) + ";";
  }
  ScratchDir dir;
  dir.Write("o.dsc", inOrder);
  CScript unsorted;
  unsorted.ReadScriptFile("o.dsc", true);
  ASSERT_EQ(unsorted.entries.size(), defined.size());
  for (std::size_t i = 0; i < defined.size(); ++i) {
    EXPECT_EQ(unsorted.Find(upper(defined[i].type).c_str(), defined[i].name.c_str()).GetInt(-1),
              static_cast<std::int32_t>(i))
        << defined[i].name;
  }
}

TEST(DefinitionTable, DuplicatesAreAllKeptAndFindReturnsOneOfThem) {
  const CScript script = ScriptFrom("const d : 1; const D : 2; const d : 3;");
  EXPECT_EQ(script.entries.size(), 3u);
  const int got = script.Find("const", "d").GetInt(0);
  EXPECT_TRUE(got >= 1 && got <= 3) << got;
}

TEST(DefinitionTable, EveryEntryOfALargeTableIsFound) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += (i % 3 == 0   ? "sprite "
             : i % 3 == 1 ? "CONST "
                          : "vect2 ") +
            std::string("N") + std::to_string(i * 7919 % 3001) + " : " + std::to_string(i) + ";\n";
  }
  const CScript script = ScriptFrom(text);
  ASSERT_EQ(script.entries.size(), 3000u);
  for (std::size_t i = 1; i < script.entries.size(); ++i) {
    ASSERT_LT(CompareEntries(script.entries[i - 1], script.entries[i]), 0);
  }
  for (int i = 0; i < 3000; ++i) {
    const char* type = i % 3 == 0 ? "SPRITE" : i % 3 == 1 ? "const" : "Vect2";
    const std::string name = "n" + std::to_string(i * 7919 % 3001);
    ASSERT_EQ(script.Find(type, name.c_str()).GetInt(-1), i) << type << " " << name;
  }
}

}  // namespace

namespace {

// Each definition's type, name and values, joined, in table order.
std::vector<std::string> Rows(const CScript& s) {
  std::vector<std::string> out;
  for (const CScriptEntry& e : s.entries) {
    std::string row = std::string(e.type()) + "|" + std::string(e.name());
    for (const std::string_view v : e.Values()) row += "|" + std::string(v);
    out.push_back(row);
  }
  return out;
}

// The definitions point into the text they were read from; copies and moves
// of the table, and a definition or value list kept after its script is
// gone, must still read it (AddressSanitizer tells a dangling one).
TEST(DefinitionTable, CopiesMovesAndKeptDefinitionsOutliveTheirScript) {
  const std::string text = "const b : \"two words\", 2; // a comment\r\nvect2 A : p (1, 2); sprite c : x.bmp;";
  const std::vector<std::string> rows = {"const|b|:|two words|,|2", "sprite|c|:|x.bmp", "vect2|a|:|p|(|1|,|2|)"};

  auto original = std::make_unique<CScript>(ScriptFrom(text));
  ASSERT_EQ(Rows(*original), rows);
  const CScript copy = *original;
  CScript assigned;
  assigned = *original;
  CScript moved = std::move(*original);
  const CScriptEntry kept = moved.Find("vect2", "a");
  const ScriptValues values = moved.Find("const", "b").Values();
  original.reset();
  EXPECT_EQ(Rows(copy), rows);
  EXPECT_EQ(Rows(assigned), rows);
  EXPECT_EQ(Rows(moved), rows);
  { const CScript gone = std::move(moved); }
  EXPECT_EQ(kept.type(), "vect2");
  EXPECT_EQ(kept.GetVect2(), (Vect2{1, 2}));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[1], "two words");
  EXPECT_EQ(values[4], "");  // past the end: empty
  EXPECT_EQ(copy.Find("Const", "B").GetString("").bytes(), "two words");

  // A table read again leaves the definitions kept from before as they were.
  CScript reread = copy;
  ScratchDir dir;
  dir.Write("s.dsc", "const b : other;");
  reread.Load("s.dsc");
  EXPECT_EQ(reread.Find("const", "b").GetString("").bytes(), "other");
  EXPECT_EQ(copy.Find("const", "b").GetString("").bytes(), "two words");
}

}  // namespace
