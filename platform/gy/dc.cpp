// Device-context text and fills on an engine bitmap: glyph coverage from the
// font composited by pixman in the text colour, lines laid out in a box.
#include <algorithm>

#include "platform/gy/font_impl.h"
#include "platform/text/text_encoding.h"

namespace zel {

using zel::gy::PixmanImage;

namespace {

// The lines of a text: split at line feeds (a carriage return before one is
// dropped), or one line without them when `singleLine`.
std::vector<std::string> SplitLines(std::string_view text, bool singleLine) {
  // Empty text gives no lines at all, so DrawText measures it as height 0 and draws nothing.
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string current;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      // Line feeds vanish here without a space in their place: "a\nb" becomes "ab".
      if (singleLine) continue;
      lines.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // The last piece is added even when empty, so "a\n" gives two lines and the trailing blank one
  // still counts towards the height.
  lines.push_back(current);
  return lines;
}

// Greedy word wrap of one line to `width` pixels; a word wider than the box
// stays whole on a line of its own.
std::vector<std::string> WrapLine(GyFont::Impl& font, const std::string& line, int width) {
  // Splits at single spaces. Spaces at the start of the line are lost, because an empty `current`
  // is replaced by the next word; doubled spaces between words survive as empty words joined with
  // a space.
  std::vector<std::string> out;
  std::string current;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(i, end - i);
    const std::string candidate = current.empty() ? word : current + " " + word;
    // The joined candidate is measured as a whole. The first word of a line is taken without a
    // width test, which is how an overlong word ends up alone instead of leaving an empty line
    // before it.
    if (!current.empty() && font.Advance(candidate) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = end + 1;
  }
  // An empty input line skips the loop and still yields one empty line, so blank lines keep their
  // height in wrapped text.
  out.push_back(current);
  return out;
}

}  // namespace

GyDC::GyDC(GyBitmap* target) : target_(target) {}
GyDC::~GyDC() = default;

// A null `font_` means the stock font, so SelectFont(nullptr) is the way back to it.
GyFont* GyDC::CurrentFont() const { return font_ != nullptr ? font_ : GyFont::AnsiVarFont(); }

// Only the pointer is kept, so the font must outlive its selection. The result may be null, and
// can be passed back here to restore the earlier state.
GyFont* GyDC::SelectFont(GyFont* font) {
  GyFont* previous = font_;
  font_ = font;
  return previous;
}

std::uint32_t GyDC::SetTextColor(std::uint32_t colorref) {
  const std::uint32_t previous = textColor_;
  // The top byte is dropped; DrawLine makes the colour opaque when it paints.
  textColor_ = colorref & 0xFFFFFFu;
  return previous;
}

std::uint32_t GyDC::SetBkColor(std::uint32_t colorref) {
  const std::uint32_t previous = bkColor_;
  bkColor_ = colorref & 0xFFFFFFu;
  return previous;
}

int GyDC::SetBkMode(int mode) {
  const int previous = bkMode_;
  bkMode_ = mode;
  return previous;
}

GySize GyDC::GetTextExtent(std::string_view text) const {
  GyFont::Impl& font = *CurrentFont()->GetImpl();
  // Without a face there is nothing to measure, and the size comes back as zero. Otherwise the
  // text counts as one line, with no splitting at line feeds.
  if (!font.HasFace()) return {};
  return GySize{font.Advance(text), font.lineHeight};
}

void GyDC::DrawLine(int x, int y, std::string_view text, const GyRect& clipRect) {
  if (target_ == nullptr || target_->width <= 0 || target_->height <= 0) return;
  GyFont::Impl& font = *CurrentFont()->GetImpl();
  if (!font.HasFace()) return;
  // Clipping to the bitmap as well as to the caller's box keeps the fill and the glyphs below
  // inside the pixels, whatever rectangle came in.
  const GyRect clip = zel::gy::Intersect(clipRect, zel::gy::Bounds(*target_));
  if (zel::gy::IsEmpty(clip)) return;
  // A bitmap with a recorder gets a description of the call instead of pixels, so every input that
  // affects the look has to go into the record.
  if (std::vector<GyDrawRecord>* records = zel::gy::RecorderOf(*target_)) {
    // Glyphs may reach past the advance: a line counts as touching all of it.
    GyDrawRecord record;
    record.op = GyDrawRecord::Op::Text;
    // The background is -1 when transparent. Colours set through SetBkColor have 24 bits, so they
    // cannot be mistaken for it.
    record.args = {x,
                   y,
                   clip.left,
                   clip.top,
                   clip.right,
                   clip.bottom,
                   static_cast<int>(textColor_),
                   bkMode_ == OPAQUE_BK ? static_cast<int>(bkColor_) : -1};
    record.text = std::string(font.face->family_name != nullptr ? font.face->family_name : "") + "/" +
                  (font.face->style_name != nullptr ? font.face->style_name : "") + "/" +
                  std::to_string(font.pixelHeight) + "/" + std::string(text);
    record.bounds = zel::gy::Bounds(*target_);
    records->push_back(std::move(record));
    return;
  }
  // The background goes down before the glyphs, or it would cover them. It spans the advance width
  // and one line height.
  if (bkMode_ == OPAQUE_BK) {
    const GyRect box = zel::gy::Intersect(GyRect{x, y, x + font.Advance(text), y + font.lineHeight}, clip);
    zel::gy::Fill(*target_, box, zel::gy::OpaqueColorref(bkColor_));
  }
  PixmanImage colour = zel::gy::Solid(zel::gy::OpaqueColorref(textColor_));
  PixmanImage dst = zel::gy::Wrap(*target_);
  if (!dst) return;
  // `y` is the top of the line, while glyphs are placed from the baseline. With y 100, ascent 12
  // and a glyph top of 9, the baseline is 112 and the glyph starts at row 103.
  const int baseline = y + font.ascent;
  int pen = x;
  for (const char32_t ch : zel::text::DecodeText(text)) {
    const GyFont::Impl::Glyph& g = font.GlyphOf(ch);
    if (g.image) {
      const GyRect at{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height};
      const GyRect part = zel::gy::Intersect(at, clip);
      if (!zel::gy::IsEmpty(part)) {
        // The glyph is the mask for the solid colour. The mask offset skips what was clipped away:
        // a glyph at column 10 with the clip starting at 14 is read from its column 4.
        pixman_image_composite32(PIXMAN_OP_OVER, colour.get(), g.image.get(), dst.get(), 0, 0, part.left - at.left,
                                 part.top - at.top, part.left, part.top, part.Width(), part.Height());
      }
    }
    // The pen moves even when a glyph has no image, which is what makes room for spaces.
    pen += g.advance;
  }
}

void GyDC::TextOut(int x, int y, std::string_view text) {
  // The call is reported before the target is checked, so it is seen even when nothing can be
  // drawn.
  if (reporter_) reporter_("TextOut", {x, y}, std::string(text));
  if (target_ == nullptr) return;
  DrawLine(x, y, text, zel::gy::Bounds(*target_));
}

int GyDC::DrawText(std::string_view text, GyRect& rect, unsigned format) {
  if (reporter_)
    reporter_("DrawText", {rect.left, rect.top, rect.right, rect.bottom, static_cast<int>(format)}, std::string(text));
  GyFont::Impl& font = *CurrentFont()->GetImpl();
  if (!font.HasFace()) {
    if (format & DT_CALCRECT) {
      rect.right = rect.left;
      rect.bottom = rect.top;
    }
    return 0;
  }
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text, singleLine)) {
    // DT_SINGLELINE wins over DT_WORDBREAK.
    if ((format & DT_WORDBREAK) && !singleLine) {
      for (std::string& part : WrapLine(font, line, rect.Width())) lines.push_back(std::move(part));
    } else {
      lines.push_back(line);
    }
  }
  const int height = static_cast<int>(lines.size()) * font.lineHeight;
  // Measuring only: the left and top edges stay, the right and bottom move to fit the widest line
  // and all rows, and nothing is drawn.
  if (format & DT_CALCRECT) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, font.Advance(line));
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return height;
  }
  int y = rect.top;
  // In a box from 210 to 260 with a line height of 40, centring gives y = 210 + (50 - 40) / 2 =
  // 215. DT_BOTTOM is tested afterwards and overrides it.
  if (singleLine && (format & DT_VCENTER)) y = rect.top + (rect.Height() - font.lineHeight) / 2;
  if (singleLine && (format & DT_BOTTOM)) y = rect.bottom - font.lineHeight;
  const int offset = y - rect.top;
  // The stand-alone GyBitmap only gives Bounds something to read when there is no target; DrawLine
  // returns at once in that case.
  const GyRect clip =
      (format & DT_NOCLIP) || target_ == nullptr ? zel::gy::Bounds(target_ ? *target_ : GyBitmap{}) : rect;
  for (const std::string& line : lines) {
    const int width = font.Advance(line);
    int x = rect.left;
    if (format & DT_CENTER) {
      // A line wider than the box gets a negative margin: 140 pixels in a box of 100 start 20 left
      // of it, and the clip trims both ends.
      x = rect.left + (rect.Width() - width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - width;
    }
    DrawLine(x, y, line, clip);
    y += font.lineHeight;
  }
  // Counts from the top of the box to the bottom of the last line, so in the centring example
  // above it is 5 + 40 = 45.
  return offset + height;
}

void GyDC::FillRect(const GyRect& rect, std::uint32_t colorref) {
  if (reporter_) reporter_("FillRect", {rect.left, rect.top, rect.right, rect.bottom, static_cast<int>(colorref)}, {});
  if (target_ == nullptr) return;
  if (std::vector<GyDrawRecord>* records = zel::gy::RecorderOf(*target_)) {
    GyDrawRecord record;
    record.op = GyDrawRecord::Op::Fill;
    record.args = {static_cast<int>(colorref), rect.left, rect.top, rect.right, rect.bottom, 1};  // 1: a window colour
    record.bounds = rect;
    records->push_back(record);
    // As in DrawLine, a recorded fill leaves the pixels untouched.
    return;
  }
  zel::gy::Fill(*target_, rect, zel::gy::OpaqueColorref(colorref));
}

}  // namespace zel
