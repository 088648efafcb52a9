#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script/script.h"
#include "tests/script/temp_dir.h"

using zel::CountedString;
using zel::CScript;
using zel::CScriptEntry;
using zel::SetNoticeHook;

namespace {

using namespace std::string_literals;

// One definition as "type name value value ...", tokens joined by '|'.
std::string Row(const CScriptEntry& e) {
  std::string out = std::string(e.type()) + "|" + std::string(e.name());
  for (const std::string_view v : e.Values()) out += "|" + std::string(v);
  return out;
}

std::vector<std::string> Rows(const CScript& s) {
  std::vector<std::string> out;
  for (const CScriptEntry& e : s.entries) out.push_back(Row(e));
  return out;
}

std::vector<std::string> Files(const CScript& s) {
  std::vector<std::string> out;
  for (const CountedString& f : s.filesRead) out.emplace_back(f.bytes());
  return out;
}

// Records every notice instead of writing it to stderr.
class NoticeRecorder {
 public:
  NoticeRecorder() { SetNoticeHook(&Record, this); }
  ~NoticeRecorder() { SetNoticeHook(nullptr, nullptr); }
  std::vector<std::string> paths;

 private:
  static void Record(void* self, const char* caption, const char* path) {
    EXPECT_STREQ(caption, "Cannot read file");
    static_cast<NoticeRecorder*>(self)->paths.emplace_back(path);
  }
};

// Reads one file in reading order (no sort) and returns its definitions.
std::vector<std::string> ReadInOrder(const std::string& bytes) {
  ScratchDir dir;
  dir.Write("s.dsc", bytes);
  CScript script;
  EXPECT_EQ(script.ReadScriptFile("s.dsc", true), 1);
  return Rows(script);
}

struct ReadCase {
  const char* what;
  std::string text;
  std::vector<std::string> rows;
};

TEST(ScriptReader, CommentsQuotesAndStatementCutting) {
  const ReadCase cases[] = {
      {"no semicolon at all", "const a : 1\nconst b : 2", {}},
      {"the unterminated last statement is dropped", "a x 1; b y 2; c z 3", {"a|x|1", "b|y|2"}},
      {"a quoted ';' stays in its value", R"(const q : "a;b"; t n 1;)", {"const|q|:|a;b", "t|n|1"}},
      {"slashes inside quotes stay", R"(const url : "http://host/x"; t n 1;)", {"const|url|:|http://host/x", "t|n|1"}},
      {"a ';' inside a comment ends nothing", "// const a : 1;\nconst b : 2;", {"const|b|:|2"}},
      {"a quote inside a comment is ignored",
       "// say \"hi\nconst b : 2;\nconst c : 3;",
       {"const|b|:|2", "const|c|:|3"}},
      {"a comment separates tokens", "const a//x\n:1;", {"const|a|:|1"}},
      {"a comment at the end of the file", "const a : 1; // trailing", {"const|a|:|1"}},
      {"a comment that eats the rest of a statement", "const a : 1 // ;\n; t n 2;", {"const|a|:|1", "t|n|2"}},
      {"a lone slash is an ordinary byte", "const a : x/y; t n /;", {"const|a|:|x/y", "t|n|/"}},
      {"three slashes", "t n 1 ///c\n; u m 2;", {"t|n|1", "u|m|2"}},
      {"empty and one-token statements drop", ";; ;\n word ; ( ; t n;", {"t|n"}},
      {"an unclosed quote loses everything after it", "a x 1; b y \"open; c z 3; d w 4;", {"a|x|1"}},
      // The reader gives '\' no meaning: the escaped quote flips it out of
      // quotes, the next quote back in, and the ';' after it ends nothing.
      {"an escaped quote", R"(a x "p\"q"; b y 2; c z 3;)", {}},
      {"an escaped quote, then more quotes", R"(a x "p\"; b "y"; c z 3;)", {"a|x|p\\\"", "b|y", "c|z|3"}},
      {"NUL bytes end a statement's tokens only", "a x 1\0junk; b y 2;"s, {"a|x|1", "b|y|2"}},
      {"a NUL inside quotes ends the statement there", "a x \"p\0q\" r; b y 2;"s, {"a|x|p", "b|y|2"}},
      {"only the first NUL counts", "a x \"\0\0\" y; b y \"\0\"; c z 1\0\0;"s, {"a|x", "b|y", "c|z|1"}},
      {"a NUL inside a comment cuts nothing", "a x 1 // c\0d\n 2; b y 3;"s, {"a|x|1|2", "b|y|3"}},
      {"a NUL after a comment", "// c\n a x 1\0 2; b y 3;"s, {"a|x|1", "b|y|3"}},
      {"a NUL before a comment", "a x\0 1 // c\n 2; b y 3;"s, {"a|x", "b|y|3"}},
      {"bytes 0x80 and up are ordinary to the reader", "a x \xE9t\xE9; b y \xFF;", {"a|x|\xE9|t|\xE9", "b|y|\xFF"}},
      {"a backslash at the very end", "a x 1; b y \"q\\", {"a|x|1"}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ReadInOrder(c.text), c.rows) << c.what;
}

TEST(ScriptReader, CommentKeepsOneSpaceAndTheLastLineBreakByte) {
  // The reader counts quotes naively, the parser honours '\': so the reader
  // sees the comment while the parser is still inside the quoted token, and
  // the replacement becomes visible in it: the comment turned into one space,
  // then the last byte of the CR/LF run.
  EXPECT_EQ(ReadInOrder("t n \"x\\\" // c\r\n\"\";"), (std::vector<std::string>{"t|n|x\\\"  \n"}));
  EXPECT_EQ(ReadInOrder("t n \"x\\\" // c\n\r\n\r\"\";"), (std::vector<std::string>{"t|n|x\\\"  \r"}));
}

TEST(ScriptReader, IncludesAreReadWhereTheyStandOncePerLoad) {
  ScratchDir dir;
  dir.Write("Scripts/Room.dsc", "a m 1;\ninclude Scripts\\B.DSC;\na m 2;\nINCLUDE scripts\\b.dsc;\na m 3;");
  dir.Write("Scripts/b.dsc", "b m 1; include \"SCRIPTS\\c.dsc\"; b m 2; include scripts\\room.dsc;");
  dir.Write("Scripts/C.dsc", "c m 1;");
  CScript script;
  ASSERT_EQ(script.ReadScriptFile("scripts\\room.dsc", true), 1);
  EXPECT_EQ(Rows(script), (std::vector<std::string>{
                              "a|m|1", "include|scripts\\b.dsc", "b|m|1", "include|scripts\\c.dsc", "c|m|1", "b|m|2",
                              "include|scripts\\room.dsc", "a|m|2", "include|scripts\\b.dsc", "a|m|3"}));
  EXPECT_EQ(Files(script), (std::vector<std::string>{"scripts\\room.dsc", "scripts\\b.dsc", "scripts\\c.dsc"}));
  // Already read since the last load, in any letter case.
  EXPECT_EQ(script.ReadScriptFile("SCRIPTS\\ROOM.DSC", true), 1);
  EXPECT_EQ(script.entries.size(), 10u);

  script.Load("scripts\\room.dsc");  // a fresh load reads everything again, sorted
  EXPECT_EQ(script.entries.size(), 10u);
  EXPECT_EQ(script.entries.front().type(), "a");
  for (std::size_t i = 1; i < script.entries.size(); ++i) {
    EXPECT_LE(CompareEntries(script.entries[i - 1], script.entries[i]), 0);
  }
}

TEST(ScriptReader, FilesIncludingEachOtherAreEachReadOnce) {
  ScratchDir dir;
  dir.Write("a.dsc", "x a 1; include b.dsc; x a 2;");
  dir.Write("b.dsc", "x b 1; include a.dsc; x b 2;");
  CScript script;
  script.Load("a.dsc");
  EXPECT_EQ(script.entries.size(), 6u);
  EXPECT_EQ(Files(script), (std::vector<std::string>{"a.dsc", "b.dsc"}));
}

TEST(ScriptReader, UnreadableFilesAreNoticedOnceAndReadingGoesOn) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder.dsc");
  dir.Write("top.dsc", "x t 1; include missing.dsc; x t 2; include MISSING.DSC; include folder.dsc; x t 3;");
  NoticeRecorder notices;
  CScript script;
  script.Load("top.dsc");
  EXPECT_EQ(notices.paths, (std::vector<std::string>{"missing.dsc", "folder.dsc"}));
  EXPECT_EQ(Files(script), (std::vector<std::string>{"top.dsc", "missing.dsc", "folder.dsc"}));
  EXPECT_EQ(script.entries.size(), 6u);  // three x entries and three include entries
  EXPECT_EQ(script.Find("x", "t").Values().size(), 1u);

  // A missing top-level script: noticed, and an empty, usable table.
  CScript empty;
  empty.entries = script.entries;
  empty.Load("scripts\\room.dsc");
  EXPECT_EQ(notices.paths.back(), "scripts\\room.dsc");
  EXPECT_EQ(empty.ReadScriptFile("scripts\\ROOM.dsc", false), 1);  // failed once: not tried again
  EXPECT_EQ(notices.paths.size(), 3u);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_EQ(Files(empty), (std::vector<std::string>{"scripts\\room.dsc"}));
  EXPECT_EQ(&empty.Find("const", "anything"), &empty.defaultEntry);
  CScript fresh;
  EXPECT_EQ(fresh.ReadScriptFile("nowhere.dsc", false), 0);
}

TEST(ScriptReader, PathsResolveIgnoringCaseAndBackslashes) {
  ScratchDir dir;
  dir.Write("Data/Scripts/Room.DSC", "include data\\scripts\\Part.dsc; t n 1;");
  dir.Write("Data/Scripts/PART.dsc", "p n 1;");
  CScript script;
  script.Load("DATA\\scripts\\room.dsc");
  EXPECT_EQ(script.entries.size(), 3u);
  EXPECT_EQ(Row(script.Find("p", "n")), "p|n|1");
}

TEST(ScriptReader, DefinitionsFromManyLinesWithCommentsEverywhere) {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "const item" + std::to_string(i) + " : " + std::to_string(i) + "; // note \"" + std::to_string(i) + "\r\n";
  }
  ScratchDir dir;
  dir.Write("big.dsc", text);
  CScript script;
  script.Load("big.dsc");
  ASSERT_EQ(script.entries.size(), 2000u);
  for (int i = 0; i < 2000; i += 97) {
    EXPECT_EQ(script.Find("CONST", ("Item" + std::to_string(i)).c_str()).GetInt(-1), i);
  }
}

// Statements with a comment inside them are assembled apart from the file's
// text, in buffers the definitions then point into: enough of them to fill
// several buffers, and one statement larger than a buffer, all read back.
TEST(ScriptReader, AssembledStatementsStayReadableAcrossBuffers) {
  std::string text;
  std::vector<std::string> rows;
  for (int i = 0; i < 6000; ++i) {
    const std::string n = std::to_string(i);
    text += "const Item" + n + " : a" + n + ", // the first\r\n  \"b " + n + "\"; // the second\r\n";
    rows.push_back("const|item" + n + "|:|a" + n + "|,|b " + n);
  }
  std::string longRow = "const|long|:";
  text += "const long :";
  for (int i = 0; i < 20000; ++i) {
    text += " v" + std::to_string(i) + " // one value a line\n";
    longRow += "|v" + std::to_string(i);
  }
  text += ";";
  rows.push_back(longRow);
  EXPECT_EQ(ReadInOrder(text), rows);
}

}  // namespace
