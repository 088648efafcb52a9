// Where each definition was written: the file it came from (as spelled and as
// found), the line of its first token, and the chain of includes that led there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/script.h"
#include "tests/script/temp_dir.h"

using zel::CScript;
using zel::CScriptEntry;
using zel::ScriptSource;

namespace {

// "name@file:line" of every definition, in reading order (nested read, no sort).
std::vector<std::string> Places(const CScript& s) {
  std::vector<std::string> out;
  for (const CScriptEntry& e : s.entries) {
    out.push_back(std::string(e.name()) + "@" + s.sources.at(e.file).resolved + ":" + std::to_string(e.line));
  }
  return out;
}

TEST(ScriptLocations, LineOfTheFirstTokenPastCommentsBlankLinesAndLineEnds) {
  struct Case {
    const char* text;
    std::vector<std::string> places;
  } cases[] = {
      {"a one 1;\na two 2;\n\n\na three 3;", {"one@s.dsc:1", "two@s.dsc:2", "three@s.dsc:5"}},
      // A statement over several lines is at the line it starts on.
      {"a one : 1,\n 2,\n 3;\na two 2;", {"one@s.dsc:1", "two@s.dsc:4"}},
      // Comments before a statement, and one inside it, are not its start.
      {"// head\n// more ; \" text\na one 1; // tail\n\n// c\n  a two // mid\n 2;", {"one@s.dsc:3", "two@s.dsc:6"}},
      {"a one 1;\r\na two 2;\r\n\r\na three 3;", {"one@s.dsc:1", "two@s.dsc:2", "three@s.dsc:4"}},
      // A quoted token may hold ';' and line breaks; the next statement counts them.
      {"\"a\" one \"x;\ny\";\na two 2;", {"one@s.dsc:1", "two@s.dsc:3"}},
      // A single slash starts a token, not a comment.
      {"\n/a one 1;", {"one@s.dsc:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    dir.Write("s.dsc", c.text);
    CScript script;
    ASSERT_EQ(script.ReadScriptFile("s.dsc", true), 1);
    EXPECT_EQ(Places(script), c.places);
  }
}

TEST(ScriptLocations, IncludedFilesKeepTheirOwnLinesAndTheChainThatReachedThem) {
  ScratchDir dir;
  dir.Write("Scripts/Room.dsc", "a r1 1;\ninclude \"Scripts\\Common.DSC\";\na r2 2;\n\ninclude missing.dsc;\n");
  dir.Write("scripts/common.dsc", "\n\nb c1 1;\ninclude \"scripts\\inner.dsc\";\nb c2 2;");
  dir.Write("scripts/inner.dsc", "c i1 1;");
  CScript script;
  script.Load("Scripts\\Room.dsc");

  ASSERT_EQ(script.sources.size(), 4u);
  const ScriptSource& room = script.sources[0];
  EXPECT_EQ(room.written, "Scripts\\Room.dsc");
  EXPECT_EQ(room.resolved, "Scripts/Room.dsc");
  EXPECT_EQ(room.includedFrom, -1);
  EXPECT_TRUE(room.read);
  const ScriptSource& common = script.sources[1];
  EXPECT_EQ(common.written, "Scripts\\Common.DSC");  // as spelled, though the table folds names
  EXPECT_EQ(common.resolved, "scripts/common.dsc");  // as the file system has it
  EXPECT_EQ(common.includedFrom, 0);
  EXPECT_EQ(common.includeLine, 2u);
  const ScriptSource& inner = script.sources[2];
  EXPECT_EQ(inner.includedFrom, 1);
  EXPECT_EQ(inner.includeLine, 4u);
  const ScriptSource& missing = script.sources[3];
  EXPECT_EQ(missing.written, "missing.dsc");
  EXPECT_FALSE(missing.read);
  EXPECT_EQ(missing.includedFrom, 0);
  EXPECT_EQ(missing.includeLine, 5u);

  // The table is sorted; each definition still knows its place.
  std::vector<std::string> places = Places(script);
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<std::string>{
                        "c1@scripts/common.dsc:3", "c2@scripts/common.dsc:5", "i1@scripts/inner.dsc:1",
                        "missing.dsc@Scripts/Room.dsc:5", "r1@Scripts/Room.dsc:1", "r2@Scripts/Room.dsc:3",
                        "scripts\\common.dsc@Scripts/Room.dsc:2", "scripts\\inner.dsc@scripts/common.dsc:4"}));

  script.Load("Scripts\\Room.dsc");  // a new load starts the list afresh
  EXPECT_EQ(script.sources.size(), 4u);
}

}  // namespace
