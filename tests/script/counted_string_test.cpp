/*
 * Pins down how a string that stores its length behaves where that length and its NUL bytes
 * disagree, and what slicing, resizing, copying and comparing do with edge input. Slice calls come
 * from a table and go through one helper that picks the member function; the other tests build
 * their strings directly. Results are read by counted length or up to the first NUL, and the
 * difference between the two is often the point.
 */
#include "script/counted_string.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using zel::CompareNoCase;
using zel::CountedString;

namespace {

using namespace std::string_literals;

// b matters only to the two-argument Mid; the other rows set it to 0.
struct SliceCase {
  const char* op;
  int a;
  int b;
  const char* expected;
};

// Any name other than the first three ends in the two-argument Mid, so a misspelt op would run
// that instead of failing.
CountedString Slice(const CountedString& s, const SliceCase& c) {
  const std::string op = c.op;
  if (op == "Left") return s.Left(c.a);
  if (op == "Right") return s.Right(c.a);
  if (op == "Mid1") return s.Mid(c.a);
  return s.Mid(c.a, c.b);
}

// A negative start is moved to 0 without shortening the count: Mid(-2, 3) gives "abc", not "a". A
// count past the end is cut, so Mid(4, 10) gives "ef".
TEST(CountedString, SlicesClampOutOfRangeArguments) {
  const CountedString s("abcdef");
  const SliceCase cases[] = {
      {"Left", 2, 0, "ab"},
      {"Left", -3, 0, ""},
      {"Left", 6, 0, "abcdef"},
      {"Left", 99, 0, "abcdef"},
      {"Right", 2, 0, "ef"},
      {"Right", -1, 0, ""},
      {"Right", 6, 0, "abcdef"},
      {"Right", 100, 0, "abcdef"},
      {"Mid1", 2, 0, "cdef"},
      {"Mid1", -5, 0, "abcdef"},
      {"Mid1", 6, 0, ""},
      {"Mid1", 50, 0, ""},
      {"Mid2", 1, 3, "bcd"},
      {"Mid2", -2, 3, "abc"},
      {"Mid2", 2, -1, ""},
      {"Mid2", 4, 10, "ef"},
      {"Mid2", 6, 1, ""},
      {"Mid2", 0, 0, ""},
      {"Mid2", -2147483647, 2147483647, "abcdef"},
  };
  for (const SliceCase& c : cases) {
    const CountedString got = Slice(s, c);
    EXPECT_EQ(std::string(got.bytes()), c.expected) << c.op << "(" << c.a << ", " << c.b << ")";
    // Slices must be terminated at their own length, not at that of the source.
    EXPECT_EQ(got.c_str()[got.GetLength()], '\0');
  }
}

TEST(CountedString, HoldsNulBytesByLength) {
  // The s suffix keeps all five bytes; a plain literal read as a C string would end after "ab".
  const std::string raw = "ab\0cd"s;
  CountedString s(raw.data(), static_cast<int>(raw.size()));
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s.bytes(), raw);
  EXPECT_EQ(s.text(), "ab");  // NUL-terminated view stops at the NUL
  EXPECT_EQ(std::string(s.Mid(3).bytes()), "cd");
  EXPECT_EQ((s + s).GetLength(), 10);
  EXPECT_EQ(s.Lowered().bytes(), "ab");  // lowercasing stops at the first NUL too
  s.SetLength(-1);                       // the NUL-terminated length
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(CountedString, EmptyNullAndConstructedLengths) {
  EXPECT_EQ(CountedString(static_cast<const char*>(nullptr)).GetLength(), 0);
  EXPECT_NE(CountedString().c_str(), nullptr);
  EXPECT_EQ(CountedString("x\0y").GetLength(), 1);
  // The contents of a string made from a length alone are not checked, only its length and
  // terminator.
  const CountedString sized(4);
  EXPECT_EQ(sized.GetLength(), 4);
  EXPECT_EQ(sized.c_str()[4], '\0');
  EXPECT_EQ(CountedString(-4).GetLength(), 0);
}

TEST(CountedString, SetLengthAndGetBufferKeepThePrefix) {
  CountedString s("hello");
  s.SetLength(2);
  EXPECT_EQ(s.bytes(), "he");
  s.SetLength(4);
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.bytes().substr(0, 2), "he");
  EXPECT_EQ(s.c_str()[4], '\0');

  CountedString b("ab");
  char* buffer = b.GetBuffer(1);  // smaller: length unchanged
  EXPECT_EQ(b.GetLength(), 2);
  // Asking for more than the length raises the length itself, so index 5 is valid afterwards. The
  // write uses the pointer from this call, not the earlier one.
  buffer = b.GetBuffer(6);
  EXPECT_EQ(b.GetLength(), 6);
  buffer[5] = 'z';
  EXPECT_EQ(b[0], 'a');
  EXPECT_EQ(b[5], 'z');
}

TEST(CountedString, CopiesAreDeepAndMovesLeaveEmpty) {
  CountedString a("abc");
  CountedString b = a;
  // Were the storage shared, this write would show up in a.
  b.GetBuffer(3)[0] = 'X';
  EXPECT_EQ(a.bytes(), "abc");
  EXPECT_EQ(b.bytes(), "Xbc");

  CountedString c = std::move(a);
  EXPECT_EQ(c.bytes(), "abc");
  EXPECT_EQ(a.GetLength(), 0);  // NOLINT(bugprone-use-after-move): the moved-from value is specified
  EXPECT_NE(a.c_str(), nullptr);

  EXPECT_EQ((CountedString("ab") + "cd").bytes(), "abcd");
  EXPECT_EQ((CountedString("ab") + static_cast<const char*>(nullptr)).bytes(), "ab");
}

TEST(CountedString, CompareNoCaseFoldsAsciiOnlyAndOrdersPrefixesFirst) {
  EXPECT_EQ(CompareNoCase("Const", "cONST"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  // These two bytes differ by 0x20, just as ASCII upper and lower case do, so a careless fold
  // would make them equal.
  EXPECT_NE(CompareNoCase("\xC9", "\xE9"), 0);      // no folding beyond ASCII
  // As a signed char 0x80 would be -128 and sort before 'z'.
  EXPECT_GT(CompareNoCase("\x80", "z"), 0);         // unsigned bytes
  EXPECT_EQ(CompareNoCase("ab\0x"s, "AB\0y"s), 0);  // texts end at their first NUL
}

}  // namespace
