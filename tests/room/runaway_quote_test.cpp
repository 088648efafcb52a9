// A quote left open is found at its own line, by the reader's rules: quotes
// inside comments do not count, a quoted ';' on one line is text, and a quote
// running to the file's end is found as well.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "room/runaway_quote.h"

namespace zel::room {
namespace {

TEST(RunawayQuote, IsFoundAtItsLineWithWhatItSwallowed) {
  struct Case {
    const char* what;
    const char* text;
    std::uint32_t line;  // 0: none found
    std::uint32_t statementLine;
    std::vector<std::string> swallowed;
  } cases[] = {
      {"closed quotes", "sprite A : \"a.bmp\";\nconst B : \"x;y\", 1;\n", 0, 0, {}},
      {"a quote in a comment", "// say \"hello;\nconst B : 1;\n", 0, 0, {}},
      {"open until the next quote", "sprite A : \"a.bmp;\nsprite B : \"b.bmp\";\n", 1, 1, {"sprite B"}},
      {"open to the end of the file", "const A : 1;\r\n\r\nsprite B : \"b.bmp;\r\nconst C : 2;\r\n", 3, 3, {"const C"}},
      {"a statement over lines", "const A :\n  \"x,\n  1;\nvect2 P : at (1, 2);\n", 2, 1, {"vect2 P"}},
      {"a quoted line break without ';'", "const A : \"two\nlines\";\n", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<RunawayQuote> found = FindRunawayQuote(c.text);
    if (c.line == 0) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->statementLine, c.statementLine);
    EXPECT_EQ(found->swallowed, c.swallowed);
  }
}

}  // namespace
}  // namespace zel::room
