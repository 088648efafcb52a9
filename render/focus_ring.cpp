#include "render/focus_ring.h"

#include <algorithm>
#include <cstdint>

#include "platform/gy/gy_dc.h"

namespace zel::render {
namespace {

// A gold band between a dark outer edge and a light inner edge: on a bright
// picture the dark edge shows it, on a dark one the band and the light edge.
constexpr std::uint32_t kRingDarkEdge = 0x101010;  // window colour values
constexpr std::uint32_t kRingBand = 0x00D7FF;      // gold
constexpr std::uint32_t kRingLightEdge = 0xFFFFFF;
constexpr int kRingBandWidth = 2;

// Clamped to a range where the growth cannot overflow.
int Clamp(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, -100000, 100000)); }

}  // namespace

GyRect FocusRingArea(const Focus& focus) {
  if (!focus.Active() || focus.width <= 0 || focus.height <= 0) return GyRect{0, 0, 0, 0};
  const int left = Clamp(focus.x) - kFocusRingWidth;
  const int top = Clamp(focus.y) - kFocusRingWidth;
  // Summed in 64 bits, so a large x plus width cannot overflow before Clamp limits it. With x 10
  // and width 50 the ring spans 8 to 62.
  const int right = Clamp(std::int64_t{focus.x} + focus.width) + kFocusRingWidth;
  const int bottom = Clamp(std::int64_t{focus.y} + focus.height) + kFocusRingWidth;
  return GyRect{left, top, right, bottom};
}

void DrawFocusRing(CGyViewport* viewport, const Focus& focus) {
  if (viewport == nullptr) return;
  const GyRect area = FocusRingArea(focus);
  if (area.right <= area.left || area.bottom <= area.top) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const auto frame = [dc](const GyRect& r, std::uint32_t colour) {
    dc->FillRect(GyRect{r.left, r.top, r.right, r.top + 1}, colour);
    dc->FillRect(GyRect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    dc->FillRect(GyRect{r.left, r.top, r.left + 1, r.bottom}, colour);
    dc->FillRect(GyRect{r.right - 1, r.top, r.right, r.bottom}, colour);
  };
  const auto inset = [&area](int by) {
    return GyRect{area.left + by, area.top + by, area.right - by, area.bottom - by};
  };
  frame(area, kRingDarkEdge);
  for (int i = 1; i <= kRingBandWidth; ++i) frame(inset(i), kRingBand);
  frame(inset(kRingBandWidth + 1), kRingLightEdge);
  viewport->ReleaseDC(dc);
}

}  // namespace zel::render
