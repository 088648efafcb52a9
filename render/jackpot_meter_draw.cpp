/*
 * Turns a jackpot amount into a row of glyph-shaped openings in a scrolling pattern and lays that
 * over the meter's face. ComposeJackpotWindows sets the amount out by the meter's template,
 * refills the work texture, cuts a window for each visible character and then notes the inputs it
 * used in a list shared by all meters. JackpotWindowsCurrent compares a meter with that list, so a
 * caller can skip composing when nothing differs. DrawJackpotMeter composes, or takes the texture
 * as it stands, and draws the two quads.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render/jackpot_meter_draw.h"
#include "room/jackpot_text.h"

using zel::CDib;
using zel::CGyTexture;
using zel::CJackpotMeter;
using zel::GyPoint;
using zel::GyRect;
using zel::Vec3;

namespace {

using zel::room::JackpotTemplate;

// An index without an entry counts as width 0: CutWindow then cuts nothing, and the next glyph
// moves on only by the template's spacing.
std::int32_t WidthAt(const std::vector<std::int32_t>& widths, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= widths.size()) return 0;
  return widths[static_cast<std::size_t>(index)];
}

// Copies the grey level of `source` in rows top..top+height, columns 0..width
// into the work texture at (x, 0), cut to the picture so no row outside it is
// ever asked for.
void CutWindow(CGyTexture& work, const CDib& source, std::int64_t x, std::int64_t top, std::int32_t width,
               std::int32_t height) {
  const std::int64_t right = std::min<std::int64_t>(width, source.GetWidth());
  std::int64_t from = std::max<std::int64_t>(top, 0);
  const std::int64_t to = std::min<std::int64_t>(top + height, source.GetHeight());
  if (right <= 0 || from >= to) return;
  // Rows cut off above the picture leave a gap instead of moving the glyph up: top -5 with height
  // 20 copies rows 0 to 14 to y 5.
  const std::int64_t destY = from - top;
  // Far outside the texture nothing can show; keep the numbers in int range.
  if (x <= -right || x >= work.GetWidth() || destY >= work.GetHeight()) return;
  work.SetAlpha(&source, GyPoint{static_cast<int>(x), static_cast<int>(destY)},
                GyRect{0, static_cast<int>(from), static_cast<int>(right), static_cast<int>(to)});
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

namespace {

// Whether ComposeJackpotWindows has what it needs.
bool WindowsComposable(const CJackpotMeter& meter) {
  // The second mask is not required here, because composing falls back to the first one without
  // it.
  if (meter.ready == 0 || !meter.faceTexture || !meter.workTexture || !meter.patternTexture || !meter.glyphMask) {
    return false;
  }
  return meter.workTexture->GetWidth() > 0 && meter.workTexture->GetHeight() > 0;
}

// What a work texture was last composed with, and its version right after.
struct ComposedWindows {
  const CGyTexture* work = nullptr;
  std::uint64_t version = 0;
  std::int32_t shown = 0, roll = 0, scroll = 0;
  std::uint64_t pattern = 0;
  const CDib* mask = nullptr;
  const CDib* mask2 = nullptr;
  std::string templateText, glyphs;
  std::vector<std::int32_t> widths;

  // Dereferences the work and pattern textures, so the meter must have passed WindowsComposable
  // first.
  bool Matches(const CJackpotMeter& m) const {
    return work == m.workTexture.get() && version == m.workTexture->Version() && shown == m.shown && roll == m.roll &&
           scroll == m.scroll && pattern == m.patternTexture->Version() && mask == m.glyphMask.get() &&
           mask2 == m.glyphMask2.get() && templateText == m.templateText && glyphs == m.glyphs && widths == m.widths;
  }
};

// A few meters' worth: texture versions are never reused, so an entry of a
// texture that is gone matches nothing.
std::vector<ComposedWindows>& Composed() {
  static std::vector<ComposedWindows> composed;
  return composed;
}

void NoteComposed(const CJackpotMeter& m) {
  auto& all = Composed();
  auto it =
      std::find_if(all.begin(), all.end(), [&](const ComposedWindows& c) { return c.work == m.workTexture.get(); });
  if (it == all.end()) {
    // The entry added earliest makes room. Its meter, if still in use, just no longer matches and
    // is composed again.
    if (all.size() >= 16) all.erase(all.begin());
    all.emplace_back();
    it = all.end() - 1;
  }
  *it = ComposedWindows{
      m.workTexture.get(), m.workTexture->Version(), m.shown,        m.roll,   m.scroll, m.patternTexture->Version(),
      m.glyphMask.get(),   m.glyphMask2.get(),       m.templateText, m.glyphs, m.widths};
}

}  // namespace

bool zel::render::JackpotWindowsCurrent(const CJackpotMeter& meter) {
  if (!WindowsComposable(meter)) return false;
  const auto& all = Composed();
  return std::any_of(all.begin(), all.end(), [&](const ComposedWindows& c) { return c.Matches(meter); });
}

bool zel::render::ComposeJackpotWindows(const CJackpotMeter& meter) {
  if (!WindowsComposable(meter)) return false;
  CGyTexture& work = *meter.workTexture;
  const int W = work.GetWidth();
  const int H = work.GetHeight();

  const JackpotTemplate layout = zel::room::ParseJackpotTemplate(meter.templateText);
  std::string display = zel::room::LayJackpotAmount(layout.chars, meter.shown);

  // The pattern from `scroll` on, wrapped around to its start, then no alpha.
  const int patternWidth = meter.patternTexture->GetWidth();
  // With a pattern 100 wide, a work texture 40 wide and scroll 80, columns 80 to 99 land at x 0
  // and columns 0 to 19 follow at x 20.
  const int left = std::clamp(meter.scroll, 0, std::max(patternWidth, 0));
  const int right = static_cast<int>(std::min<std::int64_t>(patternWidth, static_cast<std::int64_t>(left) + W));
  const int copied = std::max(right - left, 0);
  if (copied > 0) work.Load(meter.patternTexture.get(), GyRect{left, 0, right, H}, GyPoint{0, 0});
  if (copied < W && patternWidth > 0) {
    work.Load(meter.patternTexture.get(), GyRect{0, 0, std::min(W - copied, patternWidth), H}, GyPoint{copied, 0});
  }
  // Has to precede the windows, which are cut into this same alpha and would be wiped by it.
  work.SetAlpha(nullptr, GyPoint{0, 0}, GyRect{0, 0, W, H});

  // Glyph windows, left to right.
  const std::int32_t gh = meter.GlyphHeight();
  const bool haveSecondStrip = meter.glyphMask2 && !meter.glyphMask2->IsEmpty();
  std::int64_t x = layout.lead;
  for (std::size_t i = 0; i < display.size(); ++i) {
    // A character rolls only when no digit to its right is 0 to 8, as on an odometer: in 1299 both
    // nines and the 2 roll, while the 1 stands still.
    bool rolling = std::none_of(display.begin() + static_cast<std::ptrdiff_t>(i) + 1, display.end(),
                                [](char c) { return c >= '0' && c <= '8'; });
    const char templateChar = layout.chars[i];
    std::int32_t g = 10;
    if (templateChar >= '0' && templateChar <= '9') {
      // A blank digit position keeps row 10, so it takes a digit's width although nothing is cut
      // for it.
      if (display[i] != ' ') g = display[i] - '0';
    } else if (templateChar == ',') {
      g = 11;
    } else if (templateChar == '.') {
      g = 12;
    } else if (templateChar == '$') {
      g = 13;
    } else {
      const std::size_t at = meter.glyphs.find(display[i]);
      if (at == std::string::npos) {
        display[i] = ' ';
        g = 10;
      } else {
        g = static_cast<std::int32_t>(std::min<std::size_t>(at, std::numeric_limits<std::int32_t>::max() / 2));
      }
    }
    // Rows above 10 hold the symbols, which stand still even when only nines follow them.
    if (g > 10) rolling = false;
    // Digits share widths[0] and symbols start at widths[1]: a comma, row 11, takes widths[1] and
    // a dollar sign, row 13, takes widths[3].
    const std::int32_t w = g > 10 ? WidthAt(meter.widths, g - 10) : WidthAt(meter.widths, 0);
    if (display[i] != ' ' && gh > 0) {
      const CDib& source = rolling && haveSecondStrip ? *meter.glyphMask2 : *meter.glyphMask;
      // The roll slides the window down the strip: digit 3 with glyph height 20 and roll 5 shows
      // rows 65 to 84, the lower part of the 3 and the top of the next glyph.
      const std::int64_t top = static_cast<std::int64_t>(g) * gh + (rolling ? meter.roll : 0);
      CutWindow(work, source, x, top, w, gh);
    }
    x += static_cast<std::int64_t>(w) + layout.after[i];
  }
  // Must follow the last write to the work texture, since the version noted here is the one later
  // comparisons expect.
  NoteComposed(meter);
  return true;
}

void zel::render::DrawJackpotMeter(CGyViewport* viewport, const CJackpotMeter& meter, const std::vector<Vec3>& corners,
                                   bool compose) {
  if (meter.ready == 0 || viewport == nullptr || corners.size() < 4) return;
  // Without composing, the meter is still checked, because the code below dereferences its
  // textures and divides by the work texture's height.
  if (compose ? !ComposeJackpotWindows(meter) : !WindowsComposable(meter)) return;
  const std::int32_t gh = meter.GlyphHeight();
  const int H = meter.workTexture->GetHeight();

  // The panel: face first, then the top gh rows of the work texture over it.
  const Vec3& p0 = corners[0];
  const Vec3& p1 = corners[1];
  const Vec3& p2 = corners[2];
  const Vec3& p3 = corners[3];
  // The corner order decides which way the normal points: (0,0,0), (1,0,0), (1,1,0) gives (0,0,1).
  const Vec3 normal = Cross(Minus(p1, p0), Minus(p2, p1));
  _D3DVERTEX quad[4] = {
      {p0.x, p0.y, p0.z, normal.x, normal.y, normal.z, 0.0f, 0.0f},
      {p1.x, p1.y, p1.z, normal.x, normal.y, normal.z, 1.0f, 0.0f},
      {p2.x, p2.y, p2.z, normal.x, normal.y, normal.z, 1.0f, 1.0f},
      {p3.x, p3.y, p3.z, normal.x, normal.y, normal.z, 0.0f, 1.0f},
  };
  viewport->SetTexture(meter.faceTexture.get(), 0);
  viewport->DrawPrimitive(D3DPT_TRIANGLEFAN, quad, 4);
  // Glyph height 24 in a work texture 32 high gives 0.75, so the panel's bottom edge meets the end
  // of the glyph rows and the unused rows below stay out of the picture.
  const float windowRows = static_cast<float>(gh) / static_cast<float>(H);
  quad[2].tv = windowRows;
  quad[3].tv = windowRows;
  viewport->SetTexture(meter.workTexture.get(), 0);
  viewport->DrawPrimitive(D3DPT_TRIANGLEFAN, quad, 4);
}
