// The shared option table itself: values read strictly, help built from the
// entries, and the parse outcome for each kind of argument.
#include "host/common/tool_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::tools {
namespace {

// ReadInt and ReadNumber answer with an empty string on success and with the problem's wording
// otherwise, so problem.empty() is the success flag. The value itself comes back through the last
// argument.
TEST(ToolArgs, NumbersAreReadWholeAndInRange) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t value;
  };
  // Both bounds belong to the range: 99 passes and 100 does not. The twenty-digit entry does not
  // fit in 64 bits and must be refused, not wrapped or cut to a value that might land in range.
  const Case ints[] = {
      {"0", true, 0},    {"99", true, 99}, {"100", false, 0}, {"-1", false, 0},   {"", false, 0},
      {"abc", false, 0}, {"7x", false, 0}, {" 7", false, 0},  {"0x10", false, 0}, {"99999999999999999999", false, 0}};
  for (const Case& c : ints) {
    SCOPED_TRACE(c.text);
    // -5 lies outside 0 to 99, so no accepted value can be mistaken for an untouched target.
    std::int64_t out = -5;
    const std::string problem = ReadInt(c.text, 0, 99, out);
    EXPECT_EQ(problem.empty(), c.ok) << problem;
    EXPECT_EQ(out, c.ok ? c.value : -5);  // a refused value leaves the target alone
  }
  struct NumberCase {
    const char* text;
    bool ok;
    double value;
  };
  // The range here is -100 to 10. A nan compares false with both bounds, so a plain below-or-above
  // check would let it through, and 1e400 is too large for a double. An exponent is fine (0.5e1 is
  // 5), but hexadecimal floats are not.
  const NumberCase numbers[] = {{"1", true, 1},       {"1.5", true, 1.5}, {"-100", true, -100}, {"0.01", true, 0.01},
                                {"-100.5", false, 0}, {"0.5e1", true, 5}, {"nan", false, 0},    {"inf", false, 0},
                                {"1e400", false, 0},  {"", false, 0},     {"1.5.", false, 0},   {"0x1p1", false, 0}};
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.text);
    double out = -7;
    const std::string problem = ReadNumber(c.text, -100, 10, out);
    EXPECT_EQ(problem.empty(), c.ok) << problem;
    EXPECT_EQ(out, c.ok ? c.value : -7);
  }
  std::int64_t out = 0;
  EXPECT_EQ(ReadInt("100", 0, 99, out), "'100' is out of range (0 to 99)");
  EXPECT_EQ(ReadInt("abc", 0, 99, out), "'abc' is not a whole number");
}

// A table with one option of each kind, bound to the fields above it: Parse writes what it reads
// into root, mute and game of this same object.
struct Table {
  std::string root;
  bool mute = false;
  std::int64_t game = 1;
  CommandLine line{"zel-test", "[OPTION]... FILE", "Tests the table."};
  Table() {
    line.AddText("--root", "DIR", "where to look", root);
    line.AddSwitch("--mute", "quiet", mute);
    line.AddInt("--game", "N", "a game\nsecond line", 1, 99, game);
    line.AddNotes("Keys: none.");
  }
};

TEST(ToolArgs, ParsesOptionsOperandsAndTheEndOfOptions) {
  Table t;
  // A value may follow as the next argument (--root r) or after an equals sign (--game=7). A lone
  // "-" is an operand, and after "--" even "--game" is one, so game stays 7 and is not read from
  // "b".
  const char* argv[] = {"zel-test", "a", "--root", "r", "--game=7", "-", "--mute", "--", "--game", "b"};
  const Parsed parsed = t.line.Parse(10, argv);
  ASSERT_TRUE(parsed.run);
  EXPECT_EQ(t.root, "r");
  EXPECT_EQ(t.game, 7);
  EXPECT_TRUE(t.mute);
  const std::vector<std::string> operands(parsed.operands.begin(), parsed.operands.end());
  EXPECT_EQ(operands, (std::vector<std::string>{"a", "-", "--game", "b"}));
}

TEST(ToolArgs, UsageErrorsStopWithStatusTwo) {
  // In order: an unknown long option, an unknown short one, a missing value, a value below the
  // minimum of 1, a switch given a value, and a value that is not a number.
  const std::vector<std::vector<const char*>> cases = {
      {"zel-test", "--bogus"},     {"zel-test", "-x"},         {"zel-test", "--root"},
      {"zel-test", "--game", "0"}, {"zel-test", "--mute=yes"}, {"zel-test", "--game=abc", "f"},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv[1]);
    Table t;
    testing::internal::CaptureStderr();
    const Parsed parsed = t.line.Parse(static_cast<int>(argv.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(parsed.run);
    EXPECT_EQ(parsed.status, kUsageError);
    // rfind with start 0 can match only at the beginning, so this checks that the message starts
    // with the tool's name.
    EXPECT_EQ(err.rfind("zel-test: error: ", 0), 0u) << err;
    EXPECT_NE(err.find("Try 'zel-test --help'"), std::string::npos) << err;
  }
}

TEST(ToolArgs, HelpListsEveryEntryAndTheNotes) {
  Table t;
  // Help texts start in column 26, and a line break inside an entry's text continues in that same
  // column. The last two options are listed although Table never adds them.
  EXPECT_EQ(t.line.Help(),
            "usage: zel-test [OPTION]... FILE\n"
            "Tests the table.\n"
            "\n"
            "Options:\n"
            "  --root DIR              where to look\n"
            "  --mute                  quiet\n"
            "  --game N                a game\n"
            "                          second line\n"
            "  -h, --help              print this help and exit\n"
            "  --version               print the version and exit\n"
            "\n"
            "Keys: none.\n");
  testing::internal::CaptureStdout();
  // -h ends the parse with status 0 before "--bogus" is reached, so the unknown option causes no
  // usage error.
  const char* argv[] = {"zel-test", "--mute", "-h", "--bogus"};
  const Parsed parsed = t.line.Parse(4, argv);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), t.line.Help());
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.status, 0);
}

// What belongs to another of the tool's commands: read by name, refused, not listed.
TEST(ToolArgs, AnEntryWithoutHelpIsReadButNotListed) {
  Table t;
  const std::string listed = t.line.Help();
  // The empty third field is what keeps the entry out of the help. The text its reader returns
  // becomes the error, with the option's name put in front.
  t.line.Add({"--port", "N", "", [](const char*) { return std::string("not an option of this command"); }});
  EXPECT_EQ(t.line.Help(), listed);
  const char* argv[] = {"zel-test", "--port", "5", "--mute"};
  testing::internal::CaptureStderr();
  const Parsed parsed = t.line.Parse(4, argv);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.status, kUsageError);
  EXPECT_EQ(err.rfind("zel-test: error: --port: not an option of this command\n", 0), 0u) << err;
  EXPECT_FALSE(t.mute);  // reading stopped there
}

}  // namespace
}  // namespace zel::tools
