// Device-context text: window-system metrics, extents, alignment in a box,
// clipping, measuring and multi-line drawing, colours and fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/gy/gy.h"
#include "tests/gy/gy_test_util.h"

using zel::CGyCard;
using zel::CGySprite;
using zel::DT_CALCRECT;
using zel::DT_CENTER;
using zel::DT_LEFT;
using zel::DT_NOCLIP;
using zel::DT_RIGHT;
using zel::DT_SINGLELINE;
using zel::DT_WORDBREAK;
using zel::FW_BOLD;
using zel::GyBitmap;
using zel::GyDC;
using zel::GyFont;
using zel::GyRect;
using zel::GySize;
using zel::OPAQUE_BK;
using zel::TRANSPARENT_BK;

namespace {

// Columns and rows that hold any ink (non-black pixel) of a bitmap.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
  bool Any() const { return right >= 0; }
};

Ink InkOf(const GyBitmap& b, const GyRect& area) {
  Ink ink;
  for (int y = std::max(0, area.top); y < std::min(b.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(b.width, area.right); ++x) {
      if ((b.At(x, y) & 0xFFFFFFu) != 0) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
  }
  return ink;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0xFF000000u);
    dc.SelectFont(font.get());
    dc.SetBkMode(TRANSPARENT_BK);
    dc.SetTextColor(0xFFFFFF);
  }
  void Clear() { std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0xFF000000u); }
  const GyRect all{0, 0, 300, 120};
  GyBitmap bitmap{300, 120};
  std::unique_ptr<GyFont> font = GyFont::CreatePointFont(90, "Arial");
  GyDC dc{&bitmap};
};

TEST_F(TextTest, MetricsFollowWindowConventions) {
  struct Case {
    int tenths;
    int pixels;
  };
  for (const Case c : {Case{80, 11}, Case{90, 12}, Case{100, 13}, Case{290, 39}}) {
    auto f = GyFont::CreatePointFont(c.tenths, "Arial");
    EXPECT_EQ(f->PixelHeight(), c.pixels) << c.tenths;
    // Liberation Sans has Arial's win ascent 1854 and descent 434 per 2048.
    EXPECT_EQ(f->Ascent(), static_cast<int>(std::lround(1854.0 * c.pixels / 2048))) << c.tenths;
    EXPECT_EQ(f->LineHeight(), f->Ascent() + static_cast<int>(std::lround(434.0 * c.pixels / 2048))) << c.tenths;
  }
  EXPECT_EQ(GyFont::AnsiVarFont()->PixelHeight(), 11);
  EXPECT_EQ(dc.GetTextExtent("Table").cy, font->LineHeight());
  // An unknown face falls back to the same sans-serif face.
  auto unknown = GyFont::CreatePointFont(90, "No Such Face At All");
  GyDC other(&bitmap);
  other.SelectFont(unknown.get());
  EXPECT_EQ(other.GetTextExtent("Casino floor").cx, dc.GetTextExtent("Casino floor").cx);
}

TEST_F(TextTest, ExtentsAddUpWithoutKerningAndGrowWithText) {
  int previous = 0;
  for (const char* text : {"W", "Wa", "Wal", "Wall", "Wall Street", "Wall Street 12,345.00"}) {
    const int width = dc.GetTextExtent(text).cx;
    EXPECT_GT(width, previous) << text;
    previous = width;
  }
  // Hinted whole-pixel advances and no kerning: pairs are the sum of parts.
  for (const char* pair : {"AV", "To", "LT", "Wa"}) {
    EXPECT_EQ(dc.GetTextExtent(pair).cx,
              dc.GetTextExtent(std::string(1, pair[0])).cx + dc.GetTextExtent(std::string(1, pair[1])).cx)
        << pair;
  }
  // Bold is the bold face, wider at a size where its advances differ.
  auto regular = GyFont::CreatePointFont(290, "Arial");
  auto bold = GyFont::CreatePointFont(290, "Arial", FW_BOLD);
  GyDC regularDc(&bitmap), boldDc(&bitmap);
  regularDc.SelectFont(regular.get());
  boldDc.SelectFont(bold.get());
  EXPECT_GT(boldDc.GetTextExtent("Table 12").cx, regularDc.GetTextExtent("Table 12").cx);
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
}

TEST_F(TextTest, AlignsOneLineInTheBox) {
  const std::string text = "Player";
  const int width = dc.GetTextExtent(text).cx;
  GyRect box{20, 10, 120, 30};
  dc.DrawText(text, box, DT_LEFT | DT_SINGLELINE);
  const Ink left = InkOf(bitmap, all);
  ASSERT_TRUE(left.Any());
  const int bearing = left.left - 20;  // the first glyph's left side bearing
  EXPECT_GE(bearing, 0);
  EXPECT_LE(bearing, 2);
  EXPECT_GE(left.top, 10);
  EXPECT_LE(left.bottom, 10 + font->LineHeight());
  struct Case {
    unsigned format;
    int x;  // where the text starts
  };
  for (const Case c : {Case{DT_CENTER, 20 + (100 - width) / 2}, Case{DT_RIGHT, 120 - width}, Case{DT_LEFT, 20}}) {
    Clear();
    GyRect r = box;
    EXPECT_EQ(dc.DrawText(text, r, c.format | DT_SINGLELINE), font->LineHeight());
    const Ink ink = InkOf(bitmap, all);
    EXPECT_EQ(ink.left, c.x + bearing) << c.format;
    EXPECT_EQ(ink.right - ink.left, left.right - left.left) << c.format;
    EXPECT_EQ(ink.top, left.top) << c.format;
  }
}

TEST_F(TextTest, ClipsToTheBoxUnlessToldNot) {
  const std::string text = "A name far too long for its box";
  GyRect box{20, 10, 60, 14};  // narrower and lower than the text
  dc.DrawText(text, box, DT_LEFT | DT_SINGLELINE);
  const Ink ink = InkOf(bitmap, all);
  ASSERT_TRUE(ink.Any());
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 60);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 14);
  Clear();
  GyRect centred{20, 10, 60, 30};
  dc.DrawText(text, centred, DT_CENTER | DT_SINGLELINE);  // overhangs on both sides, cut on both
  const Ink cut = InkOf(bitmap, all);
  EXPECT_GE(cut.left, 20);
  EXPECT_LE(cut.right, 60);
  Clear();
  dc.DrawText(text, box, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkOf(bitmap, all).right, 100);
  // Text drawn off the bitmap is cut at its edges without harm.
  Clear();
  GyRect outside{-50, -5, 400, 200};
  dc.DrawText(text, outside, DT_RIGHT | DT_SINGLELINE);
  dc.TextOut(280, 110, text);
  dc.TextOut(-1000, -1000, text);
  EXPECT_TRUE(InkOf(bitmap, all).Any());
}

TEST_F(TextTest, MeasuresAndDrawsSeveralLines) {
  const std::string text = "Table 7\nTwo players seated\nBet";
  GyRect measured{10, 20, 10, 20};
  const int height = dc.DrawText(text, measured, DT_LEFT | DT_CALCRECT);
  EXPECT_EQ(height, 3 * font->LineHeight());
  EXPECT_EQ(measured.left, 10);
  EXPECT_EQ(measured.top, 20);
  EXPECT_EQ(measured.Width(), dc.GetTextExtent("Two players seated").cx);
  EXPECT_EQ(measured.Height(), 3 * font->LineHeight());
  EXPECT_FALSE(InkOf(bitmap, all).Any()) << "measuring draws nothing";
  GyRect one{0, 0, 0, 0};
  EXPECT_EQ(dc.DrawText("Table 7", one, DT_CALCRECT | DT_SINGLELINE), font->LineHeight());
  EXPECT_EQ(one.Width(), dc.GetTextExtent("Table 7").cx);

  GyRect box{10, 20, 290, 110};
  EXPECT_EQ(dc.DrawText(text, box, DT_LEFT), 3 * font->LineHeight());
  const int lh = font->LineHeight();
  for (int line = 0; line < 3; ++line) {
    const Ink ink = InkOf(bitmap, GyRect{0, 20 + line * lh, 300, 20 + (line + 1) * lh});
    EXPECT_TRUE(ink.Any()) << "line " << line;
  }
  EXPECT_EQ(InkOf(bitmap, GyRect{0, 20 + 0 * lh, 300, 20 + lh}).right - 10 <= dc.GetTextExtent("Table 7").cx, true);
  EXPECT_GT(InkOf(bitmap, GyRect{0, 20 + lh, 300, 20 + 2 * lh}).right,
            InkOf(bitmap, GyRect{0, 20, 300, 20 + lh}).right);
  EXPECT_FALSE(InkOf(bitmap, GyRect{0, 20 + 3 * lh + 2, 300, 120}).Any());
  // Carriage returns before line feeds are not drawn as lines of their own.
  GyRect crlf{0, 0, 0, 0};
  EXPECT_EQ(dc.DrawText("a\r\nb", crlf, DT_CALCRECT), 2 * lh);
  // Word breaking wraps at the box's width.
  GyRect wrap{0, 0, dc.GetTextExtent("Two players").cx + 1, 0};
  EXPECT_EQ(dc.DrawText("Two players seated", wrap, DT_CALCRECT | DT_WORDBREAK), 2 * lh);
}

TEST_F(TextTest, ColoursBackgroundsAndFills) {
  dc.SetTextColor(0x0000FF);  // red as a window colour value
  dc.TextOut(10, 10, "HHHH");
  bool sawRed = false;
  for (std::uint32_t p : bitmap.pixels) {
    if ((p & 0xFFFFFFu) == 0) continue;
    EXPECT_EQ(p & 0x00FFFFu, 0u) << std::hex << p;  // no green, no blue
    sawRed = sawRed || (p & 0xFF0000u) == 0xFF0000u;
  }
  EXPECT_TRUE(sawRed);
  // An opaque background fills the text's extent with the background colour.
  Clear();
  dc.SetBkMode(OPAQUE_BK);
  dc.SetBkColor(0xFF0000);  // blue
  dc.TextOut(10, 10, "I");
  EXPECT_EQ(bitmap.At(10, 10), 0xFF0000FFu);
  EXPECT_EQ(bitmap.At(10, 10 + font->LineHeight()), 0xFF000000u);
  // FillRect reads window colour values too, clipped to the bitmap.
  dc.FillRect(GyRect{290, 100, 400, 200}, 0x00E1FFFF);
  EXPECT_EQ(bitmap.At(299, 119), 0xFFFFFFE1u);
  EXPECT_EQ(bitmap.At(289, 119), 0xFF000000u);
  // Without a font selected the stock font draws.
  Clear();
  dc.SetBkMode(TRANSPARENT_BK);
  EXPECT_EQ(dc.SelectFont(nullptr), font.get());
  EXPECT_EQ(dc.GetTextExtent("X").cy, GyFont::AnsiVarFont()->LineHeight());
  dc.TextOut(0, 0, "X");
  EXPECT_TRUE(InkOf(bitmap, all).Any());
}

TEST(SurfaceText, DeviceContextDrawsIntoTheSurfacesPixels) {
  CGyCard card;
  gytest::CallLog log;
  card.SetObserver(&log);
  CGySprite sprite(&card);
  EXPECT_EQ(sprite.GetDC(), nullptr);  // no pixels yet
  ASSERT_TRUE(sprite.Create(100, 40, 3));
  sprite.FillRectangle(0);
  sprite.SetLabel("dimmed");
  GyDC* dc = sprite.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(sprite.GetDC(), dc);
  auto font = GyFont::CreatePointFont(290, "Arial");
  dc->SelectFont(font.get());
  dc->SetTextColor(0xFFFFFF);
  dc->SetBkMode(TRANSPARENT_BK);
  const GySize extent = dc->GetTextExtent("Rest");
  dc->TextOut((100 - extent.cx) / 2, (40 - extent.cy) / 2, "Rest");
  dc->SelectFont(nullptr);
  sprite.ReleaseDC(dc);
  EXPECT_TRUE(InkOf(*sprite.Bitmap(), GyRect{0, 0, 100, 40}).Any());
  EXPECT_EQ(log.Lines().back(), "sprite[dimmed].ReleaseDC()");
  EXPECT_EQ(log.Lines()[log.Lines().size() - 2], "sprite[dimmed].TextOut(" + std::to_string((100 - extent.cx) / 2) +
                                                     "," + std::to_string((40 - extent.cy) / 2) + ",\"Rest\")");
}

// Texts are UTF-8 when valid, else Windows-1252; characters the face lacks
// come from fallback faces.
class EncodedTextTest : public TextTest {
 protected:
  std::vector<std::uint32_t> Drawn(std::string_view text) {
    Clear();
    dc.TextOut(4, 4, text);
    return bitmap.pixels;
  }
};

TEST_F(EncodedTextTest, Utf8DrawsItsCharactersAndOtherTextsReadAsWindows1252) {
  const auto utf8 = Drawn("Zo\xC3\xAB");
  EXPECT_EQ(utf8, Drawn("Zo\xEB"));                 // the same name in Windows-1252
  EXPECT_NE(utf8, Drawn("Zo\xC3\x83\xC2\xAB"));     // "ZoÃ«": the bytes read one by one
  EXPECT_EQ(Drawn("\x80"), Drawn("\xE2\x82\xAC"));  // the euro sign both ways
  EXPECT_EQ(dc.GetTextExtent("Zo\xC3\xAB").cx, dc.GetTextExtent("Zo\xEB").cx);
}

TEST_F(EncodedTextTest, GreekCyrillicAndCjkDrawWithoutReplacementBoxes) {
  // A character no font has draws the face's box.
  const auto box = Drawn("\xF4\x8F\xBF\xBF");
  ASSERT_TRUE(InkOf(bitmap, all).Any());
  struct Case {
    const char* script;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"Latin", "\xC3\xA9", "\xC5\x93"},        // é œ
      {"Greek", "\xCE\xA9", "\xCE\xBB"},        // Ω λ
      {"Cyrillic", "\xD0\x96", "\xD1\x8F"},     // Ж я
      {"CJK", "\xE6\x9D\x8E", "\xE5\x9B\x9B"},  // 李 四
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto first = Drawn(c.first);
    EXPECT_TRUE(InkOf(bitmap, all).Any());
    const auto second = Drawn(c.second);
    EXPECT_NE(first, box);
    EXPECT_NE(second, box);
    EXPECT_NE(first, second);  // boxes would all look alike
  }
  // The CJK glyphs come from a fallback face at the text's size: about one em wide.
  const int cjk = dc.GetTextExtent("\xE6\x9D\x8E").cx;
  EXPECT_GE(cjk, font->PixelHeight() - 2);
  EXPECT_LE(cjk, font->PixelHeight() + 2);
}

}  // namespace
