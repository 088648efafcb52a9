// The finished frames of the lobby's viewport, kept for the host: which parts
// changed since the host last copied them into its buffer, and the copy into
// that buffer as XRGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "include/zel/zel.h"
#include "platform/gy/gy.h"

namespace zel::capi {

class FrameStore final : public GyPresenter {
 public:
  explicit FrameStore(const CGyViewport& viewport) : viewport_(viewport) {}

  void Present(const GyBitmap& image) override;
  void Present(const GyBitmap& image, const std::vector<GyRect>& changed) override;

  // Copies what changed since the last copy into `pixels` (the whole frame
  // when the buffer or stride is not the one of the last copy) and reports
  // the rectangles, at most `maxDamage` (more are merged into fewer).
  int CopyInto(void* pixels, int stride, zel_rect* damage, int maxDamage);

  // Whether frames were presented since TakeRepaint last answered, and their bounds.
  bool TakeRepaint(zel_rect& bounds);

 private:
  void Add(const GyRect& rect);

  const CGyViewport& viewport_;
  std::vector<GyRect> damage_;  // since the last copy, cut to the frame
  GyRect repaintBounds_{};
  bool repaintPending_ = false;
  const void* lastBuffer_ = nullptr;
  int lastStride_ = 0;
};

// Merges `rects` until at most `limit` remain (each merge joins the pair whose
// union adds the least area); limit 0 leaves them as they are.
void MergeRects(std::vector<GyRect>& rects, std::size_t limit);

}  // namespace zel::capi
