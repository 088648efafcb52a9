/*
 * Places and paints one boxed label beside a navigator arrow. Both public functions go through
 * Label and differ only in whether it paints, so the reported area matches the painted box while
 * the label stays the same. Measuring needs a device context too, since the box size comes from
 * the text in the selected font.
 */
#include "render/navigator_label_draw.h"

#include <algorithm>
#include <memory>

#include "platform/gy/gy_dc.h"
#include "room/lobby_size.h"

namespace zel::render {
namespace {

constexpr int kFontTenths = 80;
constexpr int kPadding = 3;
constexpr int kGap = 4;
constexpr std::uint32_t kBoxColour = 0x101010;   // 0x00BBGGRR
constexpr std::uint32_t kEdgeColour = 0x00D7FF;  // gold, as the focus ring
constexpr std::uint32_t kTextColour = 0xFFFFFF;

// Measures (and, with `draw`, draws) the label in one place, so that the area
// a frame repaints is exactly what it draws.
GyRect Label(CGyViewport* viewport, const NavigatorLabel& label, bool draw) {
  if (viewport == nullptr || !label.Shown() || label.text.empty()) return GyRect{0, 0, 0, 0};
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return GyRect{0, 0, 0, 0};
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(kFontTenths, "Arial", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  const GySize extent = dc->GetTextExtent(label.text);
  const int width = std::min(extent.cx + 2 * kPadding, kLobbyWidth);
  const int height = extent.cy + 2 * kPadding;
  // The 64-bit sums keep label positions near int's limits from overflowing before they are
  // clamped.
  const std::int64_t centre = std::int64_t{label.x} + label.width / 2;
  const int left = static_cast<int>(std::clamp<std::int64_t>(centre - width / 2, 0, kLobbyWidth - width));
  std::int64_t top = std::int64_t{label.y} - kGap - height;
  // With y 10 and a 20 pixel box, the top above the arrow would be 10 - 4 - 20 = -14, so the box
  // goes 4 pixels below the arrow instead.
  if (top < 0) top = std::int64_t{label.y} + label.height + kGap;
  const int y = static_cast<int>(std::clamp<std::int64_t>(top, 0, std::max(0, kLobbyHeight - height)));
  const GyRect box{left, y, left + width, y + height};
  if (draw) {
    dc->FillRect(box, kEdgeColour);
    // The edge lies inside the box, so the returned area includes it.
    dc->FillRect(GyRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kBoxColour);
    dc->SetBkMode(TRANSPARENT_BK);
    dc->SetTextColor(kTextColour);
    dc->TextOut(left + kPadding, y + kPadding, label.text);
  }
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
  return box;
}

}  // namespace

GyRect NavigatorLabelArea(CGyViewport* viewport, const NavigatorLabel& label) { return Label(viewport, label, false); }

void DrawNavigatorLabel(CGyViewport* viewport, const NavigatorLabel& label) { (void)Label(viewport, label, true); }

}  // namespace zel::render
