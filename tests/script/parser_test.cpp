/*
 * Checks how one statement's text becomes a type, a name and a list of values, without any file
 * reading around it. A table of statements is run through CScriptEntry::Parse and all parts of the
 * result are compared, for refused statements too. AddToken, which appends one piece of text to a
 * token list, is then tested alone for its trimming.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"

using zel::AddToken;
using zel::CountedString;
using zel::CScriptEntry;

namespace {

using namespace std::string_literals;
using Tokens = std::vector<std::string>;

// Copies the views into strings, so they compare with the expected lists and print when they
// differ.
Tokens ValuesOf(const CScriptEntry& e) {
  Tokens out;
  for (const std::string_view v : e.Values()) out.emplace_back(v);
  return out;
}

struct ParseCase {
  // A std::string, because some cases hold a NUL that a char pointer would lose.
  std::string text;
  bool ok;
  std::string type;
  std::string name;
  Tokens values;
};

// Type and name are folded to lower case while values keep theirs, and the ':' counts as the first
// value.
TEST(StatementParser, TokenisesAsTheLanguageDefines) {
  // Some literals are split after a \x escape because it takes in every hex digit that follows:
  // "\x80cd" would not be the byte 0x80 and then "cd".
  const ParseCase cases[] = {
      {"const Alpha : 128", true, "const", "alpha", {":", "128"}},
      {"vect2 P : (10,20)", true, "vect2", "p", {":", "(", "10", ",", "20", ")"}},
      {"vect2 P:( 10 , 20 )", true, "vect2", "p", {":", "(", "10", ",", "20", ")"}},
      {R"(sprite Bg : "Pics\Room One.BMP")", true, "sprite", "bg", {":", R"(Pics\Room One.BMP)"}},
      {R"(const e : "")", true, "const", "e", {":", ""}},
      {"const l : a,,b", true, "const", "l", {":", "a", ",", ",", "b"}},
      {"CONST MixedName : KeepCase", true, "const", "mixedname", {":", "KeepCase"}},
      {R"(const "two words" : 1)", true, "const", "two words", {":", "1"}},
      {R"(t n a"b"c)", true, "t", "n", {"a", "b", "c"}},
      {R"(t n "x\"y")", true, "t", "n", {R"(x\"y)"}},  // escape kept, not unescaped
      {"t n ab\x80"
       "cd",
       true,
       "t",
       "n",
       {"ab", "\x80", "cd"}},
      {"t n a\x01z", true, "t", "n", {"a", "\x01", "z"}},  // control bytes are tokens of their own
      {"t n a\tb\r\nc\x0B"
       "d",
       true,
       "t",
       "n",
       {"a", "b", "c", "d"}},
      {"t n a=b/c;d.e", true, "t", "n", {"a=b/c;d.e"}},                  // ordinary bytes outside quotes
      {R"(t n "unclosed value  )", true, "t", "n", {"unclosed value"}},  // trimmed like any unquoted token
      {R"(t n "ends in \)", true, "t", "n", {R"(ends in \)"}},
      {R"(t n "a(b),c:d")", true, "t", "n", {"a(b),c:d"}},
      {"t n \"(\" )", true, "t", "n", {"(", ")"}},  // quoted and bare parentheses are alike
      {"include Scripts\\Other.DSC", true, "include", "scripts\\other.dsc", {}},
      {"t n a\0b c"s, true, "t", "n", {"a"}},  // a NUL ends the statement
      {"", false, "", "", {}},
      {"   \r\n\t ", false, "", "", {}},
      {"word", false, "", "", {}},
      {":", false, "", "", {}},
      {"a\0b"s, false, "", "", {}},
  };
  for (const ParseCase& c : cases) {
    // A new entry for each case, so a refused statement cannot show parts left by the one before.
    CScriptEntry e;
    EXPECT_EQ(e.Parse(CountedString(c.text)), c.ok) << c.text;
    EXPECT_EQ(std::string(e.type()), c.type) << c.text;
    EXPECT_EQ(std::string(e.name()), c.name) << c.text;
    EXPECT_EQ(ValuesOf(e), c.values) << c.text;
  }
}

// The two numbers are a start and an end, not a count: 3, 3 is the empty range. Four calls leave
// three tokens, as unquoted white space adds none, and the space inside "a b" survives the
// trimming.
TEST(StatementParser, AddTokenTrimsOnlyUnquotedTokens) {
  Tokens tokens;
  const std::string text = "  a b  ";
  AddToken(tokens, text, 0, text.size(), false);
  AddToken(tokens, text, 0, 2, false);  // white space alone: dropped
  AddToken(tokens, text, 0, 2, true);   // quoted: kept as written
  AddToken(tokens, text, 3, 3, true);   // empty quoted token: kept
  EXPECT_EQ(tokens, (Tokens{"a b", "  ", ""}));
}

}  // namespace
