#include "platform/text/safe_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::text::FormatArg;
using zel::text::SafeFormat;
using zel::text::SafeFormatArgs;

struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

TEST(SafeFormat, MatchingConversionsAreFormattedAsPrintfWould) {
  const Case cases[] = {
      {"no conversions", {}, "no conversions"},
      {"%d", {42}, "42"},
      {"%i|%d", {-7, 0}, "-7|0"},
      {"%u", {-1}, "4294967295"},
      {"%x %X %#x", {255, 255, 255}, "ff FF 0xff"},
      {"%5d|%-5d|%05d|%+d|% d", {42, 42, 42, 42, 42}, "   42|42   |00042|+42| 42"},
      {"%.3d", {7}, "007"},
      {"%hhd %hd %ld %lld", {300, 70000, 5000000000LL, -5000000000LL}, "44 4464 5000000000 -5000000000"},
      {"%d", {5000000000LL}, "705032704"},  // narrowed to int as printf would
      {"%c%c", {'o', 'k'}, "ok"},
      {"[%3c]", {'z'}, "[  z]"},
      {"%s", {"text"}, "text"},
      {"%s", {std::string("owned")}, "owned"},
      {"[%6s|%-6s|%.2s|%4.1s]", {"ab", "ab", "abcdef", "xyz"}, "[    ab|ab    |ab|   x]"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
      {"100%%", {}, "100%"},
      {"%s\n%s, table %d\n%s / %s", {"Roulette", "Live", 12, "$1", "$5"}, "Roulette\nLive, table 12\n$1 / $5"},
      {"$0.%02d", {5}, "$0.05"},
      {"%c|", {0}, "|"},  // a NUL character is dropped
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFormatArgs(c.format, c.args), c.expected) << c.format;
}

TEST(SafeFormat, MismatchedConversionsAreLeftAsTheyStand) {
  const Case cases[] = {
      // Wrong kind: left, but the argument is used up so later ones keep their places.
      {"%s", {5}, "%s"},
      {"%d", {"five"}, "%d"},
      {"%c", {"x"}, "%c"},
      {"%s and %d", {1, 2}, "%s and 2"},
      {"%-8s|%s", {3, "b"}, "%-8s|b"},
      // Too many conversions: the ones without an argument stay.
      {"%d %d %s", {1}, "1 %d %s"},
      {"%s", {}, "%s"},
      // Not performed here: other letters, * widths, undefined flag uses, huge widths, a lone %.
      {"%f %d", {7}, "%f 7"},
      {"%n%p%o%e%q", {1, 2}, "%n%p%o%e%q"},
      {"%*d %d", {3, 4}, "%*d 3"},
      {"%#d %0s %+s %.2c %ls", {1, "a", "b", 'c', "d"}, "%#d %0s %+s %.2c %ls"},
      {"%99999d|%.99999s", {1, "x"}, "%99999d|%.99999s"},
      {"%4096d", {1}, nullptr},  // the largest width allowed: checked below
      {"end %", {1}, "end %"},
      {"%l", {1}, "%l"},
      {"%-", {1}, "%-"},
      {"%'d", {1000}, "%'d"},
  };
  for (const Case& c : cases) {
    if (c.expected == nullptr) continue;
    EXPECT_EQ(SafeFormatArgs(c.format, c.args), c.expected) << c.format;
  }
  EXPECT_EQ(SafeFormat("%4096d", 1), std::string(4095, ' ') + "1");
  EXPECT_EQ(SafeFormat("%.4096s", std::string(5000, 'a')), std::string(4096, 'a'));
}

TEST(SafeFormat, VariadicFormTakesIntegersAndTexts) {
  const std::string name = "Keno";
  EXPECT_EQ(SafeFormat("%s #%d (%s)", name, 7, "open"), "Keno #7 (open)");
  EXPECT_EQ(SafeFormat("plain"), "plain");
  EXPECT_EQ(SafeFormat("%u%c", 3u, 'x'), "3x");
}

}  // namespace
