// The zel-script tool seen from outside: its output for a small scene, and
// the JSON escaping it shares with the other inspection tools.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "host/common/json_text.h"
#include "tests/script/temp_dir.h"

namespace {

using namespace std::string_literals;

TEST(JsonText, StringsAreEscapedByteByByte) {
  const struct {
    std::string bytes;
    const char* json;
  } cases[] = {
      {"plain", R"("plain")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"\x01\n\x1F", R"("\u0001\u000A\u001F")"},
      {"nul\0x"s, R"("nul\u0000x")"},
      {"\x80\xE9\xFF", R"("\u0080\u00E9\u00FF")"},
      {"/ \x7F ~", "\"/ \x7F ~\""},
      {"", R"("")"},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::json::String(c.bytes), c.json);
  std::string out;
  // The nearest float to 0.9 is about 0.899999976, yet it must print as 0.9 without the extra
  // digits.
  zel::json::AppendFloat(out, 0.9f);
  out += ' ';
  zel::json::AppendFloat(out, -12.5f);
  out += ' ';
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // a single negated int literal.
  zel::json::AppendInt(out, -2147483647 - 1);
  EXPECT_EQ(out, "0.9 -12.5 -2147483648");
}

#ifdef ZEL_SCRIPT_TOOL

struct RunResult {
  // Stays -1 if the pipe cannot be opened or the tool is ended by a signal; a normal exit gives 0
  // to 255, so the two cannot be confused.
  int status = -1;
  std::string out;
};

// Runs the tool with `args` (stderr to `errFile`) and collects stdout.
RunResult RunTool(const std::string& args, const std::string& errFile = "/dev/null") {
  RunResult r;
  // The shell splits this line, so `args` must bring its own quotes: without the single quotes
  // around scripts\room.dsc the backslash would be lost.
  const std::string command = std::string(ZEL_SCRIPT_TOOL) + " " + args + " 2>" + errFile;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  // The output has been read to its end by now; closing the pipe earlier could make the tool's
  // remaining writes fail and change its status.
  const int raw = ::pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// A file that cannot be opened gives an empty text, which then fails the caller's comparison.
std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

class ZelScriptTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is written as Room.dsc but the tests ask for room.dsc, so the tool must find it
    // ignoring case. One include can be read and the other cannot.
    dir_.Write("Scripts/Room.dsc",
               "Const Title : \"Casino \\\"Royal\\\"\";  // the name\n"
               "sprite Bg : \"pics\\bg one.bmp\", 4, 2;\n"
               "const odd : \"\x01\xE9\";\n"
               "vect2 Spots : v (1, 2), (3, 4);\n"
               "rect3 Meter : r (1,2,3, 4,5,6, 7,8,9, 10,11,12.5);\n"
               "camera Camera : 0.75, 2, (1,0,0), (0,1,0), (0,0,1), (0,-5,10);\n"
               "include scripts\\Part.dsc;\ninclude missing.dsc;\n");
    dir_.Write("Scripts/part.dsc", "const list : a, b, c;\n");
    // The spaces at both ends let the tests join this directly between the subcommand and the
    // script path.
    root_ = " --root " + dir_.path().string() + " ";
  }
  ScratchDir dir_;
  std::string root_;
};

TEST_F(ZelScriptTool, DumpPrintsTheSortedTableAndTheFilesRead) {
  const std::string err = (dir_.path() / "err.txt").string();
  const RunResult r = RunTool("dump" + root_ + "'scripts\\room.dsc'", err);
  EXPECT_EQ(r.status, 0);
  // Rows are ordered by type and then name, both folded to lower case, while values keep their
  // case. The script's \" stays escaped in the value, so JSON shows it as \\\". Includes appear as
  // definitions too, and filesRead follows reading order, with the missing file in it.
  EXPECT_EQ(
      r.out,
      R"j({"type":"camera","name":"camera","values":[":","0.75",",","2",",","(","1",",","0",",","0",")",",","(","0",",","1",",","0",")",",","(","0",",","0",",","1",")",",","(","0",",","-5",",","10",")"]}
{"type":"const","name":"list","values":[":","a",",","b",",","c"]}
{"type":"const","name":"odd","values":[":","\u0001\u00E9"]}
{"type":"const","name":"title","values":[":","Casino \\\"Royal\\\""]}
{"type":"include","name":"missing.dsc","values":[]}
{"type":"include","name":"scripts\\part.dsc","values":[]}
{"type":"rect3","name":"meter","values":[":","r","(","1",",","2",",","3",",","4",",","5",",","6",",","7",",","8",",","9",",","10",",","11",",","12.5",")"]}
{"type":"sprite","name":"bg","values":[":","pics\\bg one.bmp",",","4",",","2"]}
{"type":"vect2","name":"spots","values":[":","v","(","1",",","2",")",",","(","3",",","4",")"]}
{"filesRead":["scripts\\room.dsc","scripts\\part.dsc","missing.dsc"]}
)j");
  // The missing include costs one notice on stderr and leaves the exit status at 0.
  EXPECT_EQ(ReadText(err), "Cannot read file: missing.dsc: No such file or directory\n");
}

// A definition that is not found still prints a value with status 0: an empty string, 0, or a
// camera with an identity matrix. The rect3 form finds Meter even under the type "ignored". A
// camera's four triples become matrix rows closed by 0, 0, 0 and 1, so (0,-5,10) ends the list as
// 0,-5,10,1.
TEST_F(ZelScriptTool, GetReadsOneValueForm) {
  const struct {
    const char* args;
    const char* out;
  } cases[] = {
      {"const TITLE string", "\"Casino \\\\\\\"Royal\\\\\\\"\"\n"},
      {"const nothing string", "\"\"\n"},
      {"sprite bg int", "0\n"},
      {"const nothing int", "0\n"},
      {"const list list", "[\"a\",\"b\",\"c\"]\n"},
      {"vect2 spots vect2", "[1,2]\n"},
      {"vect2 spots vect2list", "[[1,2],[3,4]]\n"},
      {"ignored Meter rect3", "[[1,2,3],[4,5,6],[7,8,9],[10,11,12.5]]\n"},
      {"camera camera camera", "{\"fov\":0.75,\"second\":2,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,-5,10,1]}\n"},
      {"camera none camera", "{\"fov\":0.9,\"second\":1,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTool("get" + root_ + "'scripts\\room.dsc' " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

// A script that cannot be read is no usage error: the table is empty and only the filesRead line
// is printed. Status 2 is for command lines with too few or too many arguments, an unknown
// subcommand or value form, or --root without a directory.
TEST_F(ZelScriptTool, MissingFilesAndUsageErrors) {
  const RunResult missing = RunTool("dump" + root_ + "nothing.dsc");
  EXPECT_EQ(missing.status, 0);
  EXPECT_EQ(missing.out, "{\"filesRead\":[\"nothing.dsc\"]}\n");
  for (const char* args :
       {"", "dump", "dump a b", "get x.dsc const a", "get x.dsc const a shape", "list x.dsc", "dump --root"}) {
    EXPECT_EQ(RunTool(args).status, 2) << args;
  }
}

#endif  // ZEL_SCRIPT_TOOL

}  // namespace
