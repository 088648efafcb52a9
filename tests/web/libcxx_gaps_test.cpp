// The floating-point text conversions the browser build supplies for its
// libc++ 13 (platform/libcxx_gaps.h) against what the standard library
// gives on the desktop: the same table passes on both builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "platform/libcxx_gaps.h"

namespace {

// std::to_chars writes no terminating zero, so the string is built from the start and the returned
// end pointer. The 64 bytes leave ample room: the longest shortest form of a double takes 24
// characters.
template <class T>
std::string Shortest(T value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(error, std::errc());
  return std::string(buffer, end);
}

// The shorter spelling wins and a tie goes to fixed: 100000 takes six characters against five for
// 1e+05, so it comes out scientific, while 0.001 and 1e-03 both take five and stay fixed.
TEST(LibcxxGaps, ToCharsWritesTheShorterOfFixedAndScientific) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {100000.0f, "1e+05"},
      {123456.0f, "123456"},
      {0.0001f, "1e-04"},
      {0.001f, "0.001"},
      {1.5e-7f, "1.5e-07"},
      {-2.5f, "-2.5"},
      {3.4028235e38f, "3.4028235e+38"},
      {16777216.0f, "16777216"},
      {0.333333343f, "0.33333334"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shortest(c.value), c.text) << c.text;
  EXPECT_EQ(Shortest(0.1), "0.1");
  EXPECT_EQ(Shortest(123456789.0), "123456789");
  EXPECT_EQ(Shortest(1e300), "1e+300");
  EXPECT_EQ(Shortest(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(Shortest(-std::numeric_limits<double>::infinity()), "-inf");
}

// 3.25 needs four characters and the buffer holds three. On failure the returned pointer is the
// end of the buffer, so its contents must not be used.
TEST(LibcxxGaps, ToCharsReportsABufferTooSmall) {
  char buffer[3];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, 3.25f);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(end, buffer + sizeof buffer);
}

// An exponent without digits is left unread, so "1e+" uses one character. A leading plus or space
// is refused, and "0x10" stops after the zero.
TEST(LibcxxGaps, FromCharsReadsTheGeneralFormAndStopsWhereItEnds) {
  struct Case {
    const char* text;
    double value;
    std::size_t used;  // characters read; 0: nothing read (invalid_argument)
  } cases[] = {
      {"1.5", 1.5, 3}, {"-2e3x", -2000.0, 4}, {".5", 0.5, 2}, {"5.", 5.0, 2},      {"1e", 1.0, 1},
      {"1e+", 1.0, 1}, {"7E-1", 0.7, 4},      {"+1", 0.0, 0}, {" 1", 0.0, 0},      {"0x10", 0.0, 1},
      {"abc", 0.0, 0}, {"-", 0.0, 0},         {".", 0.0, 0},  {"12.5.3", 12.5, 4},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    // No row expects -1, so finding it afterwards proves that a failed read left the variable
    // alone.
    double value = -1.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (c.used == 0) {
      EXPECT_EQ(error, std::errc::invalid_argument) << c.text;
      EXPECT_EQ(value, -1.0) << c.text;
      continue;
    }
    EXPECT_EQ(error, std::errc()) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - text.data()), c.used) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Out of range still consumes the whole number: the pointer moves past "1e999" although the value
// stays 3.
TEST(LibcxxGaps, FromCharsLeavesTheValueOnOverflowAndReadsFloatsExactly) {
  const std::string huge = "1e999";
  double value = 3.0;
  auto result = std::from_chars(huge.data(), huge.data() + huge.size(), value);
  EXPECT_EQ(result.ec, std::errc::result_out_of_range);
  EXPECT_EQ(result.ptr, huge.data() + huge.size());
  EXPECT_EQ(value, 3.0);
  const std::string third = "0.33333334";
  float f = 0.0f;
  result = std::from_chars(third.data(), third.data() + third.size(), f);
  EXPECT_EQ(result.ec, std::errc());
  EXPECT_EQ(f, 0.333333343f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(1.0f), 0x3F800000u);
}

}  // namespace
