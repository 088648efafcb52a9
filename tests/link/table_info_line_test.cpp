// The table info line read the way the component's scan format reads it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "link/table_info_line.h"

using zel::ScanTableInfoLine;
using zel::TableInfoLine;

namespace {

TEST(TableInfoLine, ReadsFieldsUntilOneDoesNotMatch) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::string text;
    std::int32_t id, first, second, subtype;
    int fields;
  } cases[] = {
      {"1001\t500\t2000\t3\tword", 1001, 500, 2000, 3, 5},
      {"\t\r\n\t1001\t500\t2000\t3", 1001, 500, 2000, 3, 4},  // leading breaks skipped
      {"1001 500\n\n2000\v3 w", 1001, 500, 2000, 3, 5},       // a tab matches any white space
      {"1001500", 1001500, 0, 0, 0, 1},                       // ... also none, but digits run on
      {"1001\t-5\t+7\t0", 1001, -5, 7, 0, 4},
      {"1001\tabc\t7", 1001, 0, 0, 0, 1},  // stops at the first mismatch
      {"1001\t-\t7", 1001, 0, 0, 0, 1},    // a sign without digits does not match
      {"1001\t12x\t7", 1001, 12, 0, 0, 2},
      {"", 0, 0, 0, 0, 0},
      {"\t\t", 0, 0, 0, 0, 0},
      {" 7", 7, 0, 0, 0, 1},  // %d skips any white space itself
      {"99999999999\t-99999999999\t2147483648\t-2147483648", kMax, kMin, kMax, kMin, 4},
      {std::string("1001\t5\0\t7", 9), 1001, 5, 0, 0, 2},  // a NUL ends the text
      {"1\t2\t3\t4\t", 1, 2, 3, 4, 4},
  };
  for (const Case& k : cases) {
    const TableInfoLine line = ScanTableInfoLine(k.text);
    EXPECT_EQ(line.id, k.id) << k.text;
    EXPECT_EQ(line.first, k.first) << k.text;
    EXPECT_EQ(line.second, k.second) << k.text;
    EXPECT_EQ(line.subtype, k.subtype) << k.text;
    EXPECT_EQ(line.fieldsRead, k.fields) << k.text;
  }
}

TEST(TableInfoLine, LongTextsAreReadWithoutLimit) {
  const std::string word(100000, 'w');
  const TableInfoLine line = ScanTableInfoLine("1\t2\t3\t4\t" + word);
  EXPECT_EQ(line.fieldsRead, 5);
  const TableInfoLine spaces = ScanTableInfoLine(std::string(100000, ' ') + "12");
  EXPECT_EQ(spaces.id, 12);
}

}  // namespace
