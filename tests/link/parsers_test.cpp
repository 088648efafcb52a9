// The readers of the component's texts: users lines, jackpot lines, table
// info lines and the table list's leading numbers, under the rules of a
// formatted scan with no fixed buffers.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "link/jackpot_line.h"
#include "link/line_scan.h"
#include "link/table_info_line.h"
#include "link/users_line.h"

using zel::ScanTableInfoLine;
using zel::TableInfoLine;

using zel::link::ScanJackpotLine;
using zel::link::ScanUsersLine;

namespace {

// Overwrites one character and leaves the length alone, so the bytes after the NUL are still in
// the string. A literal with \0 inside would lose them, since building a std::string from a plain
// literal stops at the first NUL.
std::string WithNul(std::string text, std::size_t at) {
  text[at] = '\0';
  return text;
}

// One users line and what the scan must make of it. The rows show what an unread field holds: -1
// for the numbers, 'N' for the status and an empty name.
struct UsersCase {
  const char* what;
  std::string text;
  int fieldsRead;
  std::int32_t tableId, seatNo;
  char status;
  std::string name;
  std::int32_t value;
};

// The scan runs left to right and gives up at the first field that does not fit, so
// "2005\t4\tA\tann\tx7" counts 4 fields and leaves the value at -1. The status is a single
// character, which is why "Pbob" splits into 'P' and "bob".
TEST(UsersLine, ScansFieldsUntilTheFirstThatDoesNotMatch) {
  const std::string longName(320, 'x');
  // The last rows fix the cut of long names at 299 bytes. After 297 z's the three-byte character
  // E6 9D 8E would fill bytes 298 to 300, so it is dropped whole and 297 bytes stay. EB EB EB is
  // not valid UTF-8, so there the cut falls at the byte and two EB stay. What is cut off is still
  // consumed: the 5 behind the name is read as the value.
  const UsersCase cases[] = {
      {"empty", "", 0, -1, -1, 'N', "", -1},
      {"white space only", " \t \r", 0, -1, -1, 'N', "", -1},
      {"full line", "1001\t3\tP\tbob\t17", 5, 1001, 3, 'P', "bob", 17},
      {"any white space stands for a tab", "  1001 3   P\t\tbob \t 17 trailing", 5, 1001, 3, 'P', "bob", 17},
      {"fields need no separator where the scan needs none", "1001\t3\tPbob\t17", 5, 1001, 3, 'P', "bob", 17},
      {"signs", "+1001\t-3\tX\tn\t-1", 5, 1001, -3, 'X', "n", -1},
      {"only table and seat", "2005\t4", 2, 2005, 4, 'N', "", -1},
      {"status missing after white space", "2005\t4\t", 2, 2005, 4, 'N', "", -1},
      {"no name", "2005\t4\tA", 3, 2005, 4, 'A', "", -1},
      {"non-number value", "2005\t4\tA\tann\tx7", 4, 2005, 4, 'A', "ann", -1},
      {"sign without digits stops the scan", "-\t4", 0, -1, -1, 'N', "", -1},
      {"letters first", "abc\t4", 0, -1, -1, 'N', "", -1},
      {"overflow saturates up", "99999999999999999999\t1", 2, INT_MAX, 1, 'N', "", -1},
      {"overflow saturates down", "-99999999999999999999\t1", 2, INT_MIN, 1, 'N', "", -1},
      {"32-bit ends", "2147483647\t-2147483648", 2, INT_MAX, INT_MIN, 'N', "", -1},
      {"the line ends at a line feed", "2005\t4\nA\tann\t2", 2, 2005, 4, 'N', "", -1},
      {"a NUL ends the text", WithNul("2005\t4\tA\tann\t2", 7), 2, 2005, 4, 'N', "", -1},
      {"bytes from 0x80 belong to words and characters", "1\t2\t\xE9\t\xC3\xA9l\xFF\t3", 5, 1, 2, '\xE9',
       "\xC3\xA9l\xFF", 3},
      {"a name of 320 characters is cut at 299 and the value still read", "1\t2\tA\t" + longName + "\t5", 5, 1, 2, 'A',
       std::string(299, 'x'), 5},
      {"a name of exactly 299 characters is kept whole", "1\t2\tA\t" + std::string(299, 'y'), 4, 1, 2, 'A',
       std::string(299, 'y'), -1},
      {"a UTF-8 name is cut before the character the 299th byte falls in",
       "1\t2\tA\t" + std::string(297, 'z') + "\xE6\x9D\x8E\xE5\x9B\x9B\t5", 5, 1, 2, 'A', std::string(297, 'z'), 5},
      {"a Windows-1252 name is cut at the 299th byte", "1\t2\tA\t" + std::string(297, 'z') + "\xEB\xEB\xEB", 4, 1, 2,
       'A', std::string(297, 'z') + "\xEB\xEB", -1},
  };
  for (const UsersCase& c : cases) {
    SCOPED_TRACE(c.what);
    const zel::link::UsersLine line = ScanUsersLine(c.text);
    EXPECT_EQ(line.fieldsRead, c.fieldsRead);
    EXPECT_EQ(line.tableId, c.tableId);
    EXPECT_EQ(line.seatNo, c.seatNo);
    EXPECT_EQ(line.status, c.status);
    EXPECT_EQ(line.userName, c.name);
    EXPECT_EQ(line.value, c.value);
  }
}

// A jackpot line gives both numbers or no result at all. A line feed ends it, so "3\n500" has an
// id but no amount.
TEST(JackpotLine, NeedsBothNumbers) {
  struct Case {
    const char* what;
    std::string text;
    bool read;
    std::int32_t id, amount;
  };
  const Case cases[] = {
      {"empty", "", false, 0, 0},
      {"id only", "3", false, 0, 0},
      {"id and white space", "3\t ", false, 0, 0},
      {"amount on the next line", "3\n500", false, 0, 0},
      {"letters", "x\t5", false, 0, 0},
      {"NUL before the amount", WithNul("3\t500", 1), false, 0, 0},
      {"both", "3\t500", true, 3, 500},
      {"spaces for the tab, trailing text", " 3   500 rest", true, 3, 500},
      {"signs", "-3\t+500", true, -3, 500},
      {"saturated", "3\t123456789012", true, 3, INT_MAX},
      {"high bytes after the numbers", "3\t500\xFF", true, 3, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto line = ScanJackpotLine(c.text);
    // Stops the test on a mismatch, so the rows after it do not run. The id and amount of a
    // rejected row are placeholders and are not compared.
    ASSERT_EQ(line.has_value(), c.read);
    if (line) {
      EXPECT_EQ(line->id, c.id);
      EXPECT_EQ(line->amount, c.amount);
    }
  }
}

// Unread numbers stay 0, so only fieldsRead tells a 0 that was sent from one that is absent. The
// closing word counts as the fifth field.
TEST(TableInfoLine, ReadsTheNumbersTheAnswerHas) {
  struct Case {
    const char* what;
    std::string text;
    int fieldsRead;
    std::int32_t id, first, second, subtype;
  };
  const Case cases[] = {
      {"empty", "", 0, 0, 0, 0, 0},
      {"full", "2005\t1500\t250\t7\tword", 5, 2005, 1500, 250, 7},
      {"leading breaks", "\t\r\n2005\t1\t2\t3\tw", 5, 2005, 1, 2, 3},
      {"no subtype", "2005\t1500\t250", 3, 2005, 1500, 250, 0},
      {"signs and saturation", "-5\t+7\t99999999999\t-99999999999\tw", 5, -5, 7, INT_MAX, INT_MIN},
      {"text where a number belongs", "2005\tabc\t1\t1", 1, 2005, 0, 0, 0},
      {"a NUL ends the text", WithNul("2005\t1500\t250", 5), 1, 2005, 0, 0, 0},
      {"high bytes", "\x80\x81", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Going through c_str() ends the view at the first NUL: the NUL row arrives as "2005\t" and
    // yields just the id.
    const TableInfoLine line = ScanTableInfoLine(std::string_view(c.text.c_str()));
    EXPECT_EQ(line.fieldsRead, c.fieldsRead);
    EXPECT_EQ(line.id, c.id);
    EXPECT_EQ(line.first, c.first);
    EXPECT_EQ(line.second, c.second);
    EXPECT_EQ(line.subtype, c.subtype);
  }
}

// Text without leading digits gives 0, the same as a real 0. Numbers out of range saturate, a case
// the C standard leaves undefined for atoi.
TEST(TableList, LeadingNumberReadsLikeAtoi) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"", 0},      {"1001\t2002", 1001},     {"  -42x", -42},           {"+7", 7}, {"x12", 0}, {"-", 0},
      {"\n12", 12}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zel::link::LeadingInt(c.text), c.value);
  }
}

}  // namespace
