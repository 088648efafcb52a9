// Which texts read as UTF-8 and which as Windows-1252, and where a cut may fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_encoding.h"

namespace {

using zel::text::CutAtCharacter;
using zel::text::DecodeText;
using zel::text::IsValidUtf8;

TEST(TextEncoding, ValidUtf8ReadsAsUtf8AndAnythingElseAsWindows1252) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
    std::vector<char32_t> characters;
  };
  // One bad sequence turns the whole text to Windows-1252, where each byte is one character: \x80
  // becomes U+20AC and \x93 becomes U+201C. \x9D has no character there and is kept as 0x9D.
  const Case cases[] = {
      {"ASCII", "Ann 7", true, {'A', 'n', 'n', ' ', '7'}},
      {"empty", "", true, {}},
      {"two-byte", "Zo\xC3\xAB", true, {'Z', 'o', 0xEB}},
      {"Greek", "\xCE\xA9", true, {0x3A9}},
      {"CJK", "\xE6\x9D\x8E\xE5\x9B\x9B", true, {0x674E, 0x56DB}},
      {"four-byte", "\xF0\x9F\x8E\xB2", true, {0x1F3B2}},
      {"Windows-1252 e diaeresis", "Zo\xEB", false, {'Z', 'o', 0xEB}},
      {"Windows-1252 euro and quotes", "\x80\x93", false, {0x20AC, 0x201C}},
      {"overlong slash", "\xC0\xAF", false, {0xC0, 0xAF}},
      {"surrogate", "\xED\xA0\x80", false, {0xED, 0xA0, 0x20AC}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, {0xF4, 0x90, 0x20AC, 0x20AC}},
      {"sequence cut short", "ab\xE6\x9D", false, {'a', 'b', 0xE6, 0x9D}},
      {"stray continuation", "\xAB", false, {0xAB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsValidUtf8(c.text), c.utf8);
    EXPECT_EQ(DecodeText(c.text), c.characters);
  }
}

TEST(TextEncoding, CutsFallOnCharacterBoundaries) {
  // 299 bytes of which the last character would straddle the cut.
  std::string name(297, 'a');
  name += "\xE6\x9D\x8E";  // bytes 297..299
  ASSERT_EQ(name.size(), 300u);
  // Byte 299 is the last of the three-byte character that starts at 297, so the cut moves back to
  // 297. With room for all 300 bytes nothing is lost.
  EXPECT_EQ(CutAtCharacter(name, 299), 297u);
  EXPECT_EQ(CutAtCharacter(name, 300), 300u);
  EXPECT_EQ(CutAtCharacter("\xC3\xAB\xC3\xAB", 3), 2u);
  // When not even the first character fits, nothing is kept.
  EXPECT_EQ(CutAtCharacter("\xC3\xAB", 1), 0u);
  // Windows-1252 has one byte per character: any cut is on a boundary.
  EXPECT_EQ(CutAtCharacter("Zo\xEB\xEB", 3), 3u);
  EXPECT_EQ(CutAtCharacter("short", 299), 5u);
  // Tries every limit from 0 up to the full length; the prefix has to remain valid UTF-8 each
  // time, the empty one included.
  for (std::size_t max = 0; max <= name.size(); ++max) {
    EXPECT_TRUE(IsValidUtf8(std::string_view(name).substr(0, CutAtCharacter(name, max)))) << max;
  }
}

}  // namespace
