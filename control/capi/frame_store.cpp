/*
 * Tracks which parts of the frame changed and copies them into the host's buffer. Present feeds
 * rectangles to Add, which records them twice: in damage_, emptied by CopyInto, and in
 * repaintBounds_, taken by TakeRepaint. The pixels are not stored here; CopyInto reads them from
 * the viewport at the time of the copy.
 */
#include "control/capi/frame_store.h"

#include <algorithm>
#include <cstring>

namespace zel::capi {
namespace {

constexpr GyRect kFrame{0, 0, ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT};

GyRect Union(const GyRect& a, const GyRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool IsEmpty(const GyRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A rectangle wholly outside comes out inverted, which IsEmpty catches: left -20 and right -5
// become 0 and -5.
GyRect CutToFrame(const GyRect& r) {
  return {std::max(r.left, kFrame.left), std::max(r.top, kFrame.top), std::min(r.right, kFrame.right),
          std::min(r.bottom, kFrame.bottom)};
}

long long Area(const GyRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

void CopyRect(const GyBitmap& image, const GyRect& r, unsigned char* pixels, int stride) {
  // Bounds in locals: stores through `to` could otherwise alias `r` and keep the loop scalar.
  const int left = r.left, width = r.Width();
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width + left;
    // The row offset is in bytes but `left` is in pixels, so both the buffer and the stride must
    // be multiples of 4.
    auto* to = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride) + left;
    // The viewport's image is opaque; its alpha byte is not the host's.
    for (int x = 0; x < width; ++x) to[x] = from[x] & 0x00FFFFFFu;
  }
}

}  // namespace

void MergeRects(std::vector<GyRect>& rects, std::size_t limit) {
  // Quadratic in the rectangles of one render, which are a handful (the
  // renderer's damage list); a flood is first cut down to one bounding box.
  constexpr std::size_t kMergeable = 64;
  // Limit 0 has to leave here: the loop below could not get under one rectangle and would run out
  // of pairs.
  if (limit == 0 || rects.size() <= limit) return;
  if (rects.size() > kMergeable) {
    GyRect all = rects.front();
    for (const GyRect& r : rects) all = Union(all, r);
    rects.assign(1, all);
    return;
  }
  while (rects.size() > limit) {
    std::size_t bestA = 0, bestB = 1;
    long long bestCost = -1;
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        // For two disjoint rectangles this is the area their union adds. Two 10x10 squares side by
        // side cost 200 - 100 - 100 = 0; with a gap of 90 between them they cost 1100 - 200 = 900.
        const long long cost = Area(Union(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    }
    rects[bestA] = Union(rects[bestA], rects[bestB]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
}

void FrameStore::Add(const GyRect& rect) {
  const GyRect cut = CutToFrame(rect);
  if (IsEmpty(cut)) return;
  // Noted before the containment test below: the host may have taken the last repaint but not yet
  // copied, and then a rectangle already covered by damage_ must still raise a new repaint.
  repaintBounds_ = repaintPending_ ? Union(repaintBounds_, cut) : cut;
  repaintPending_ = true;
  // A rectangle inside one already noted adds nothing; a full frame replaces them all.
  for (const GyRect& r : damage_) {
    if (r.left <= cut.left && r.top <= cut.top && r.right >= cut.right && r.bottom >= cut.bottom) return;
  }
  if (cut == kFrame) damage_.clear();
  damage_.push_back(cut);
  // The 65th rectangle exceeds both this limit and kMergeable, so the whole list collapses into
  // one bounding box.
  MergeRects(damage_, 64);
}

void FrameStore::Present(const GyBitmap& image) { Add(kFrame); }

void FrameStore::Present(const GyBitmap& image, const std::vector<GyRect>& changed) {
  for (const GyRect& r : changed) Add(r);
}

int FrameStore::CopyInto(void* pixels, int stride, zel_rect* damage, int maxDamage) {
  const GyBitmap& image = viewport_.PresentedImage();
  std::vector<GyRect> rects;
  // What another buffer holds is unknown, so partial damage would leave stale pixels in it. The
  // first copy comes this way too, as lastBuffer_ starts null.
  if (pixels != lastBuffer_ || stride != lastStride_) {
    rects.push_back(kFrame);
  } else {
    rects.swap(damage_);
  }
  damage_.clear();
  lastBuffer_ = pixels;
  lastStride_ = stride;
  auto* bytes = static_cast<unsigned char*>(pixels);
  if (image.width < kFrame.right || image.height < kFrame.bottom) {
    // No frame drawn yet: the host's buffer shows black.
    for (int y = 0; y < kFrame.bottom; ++y)
      std::memset(bytes + static_cast<std::size_t>(y) * stride, 0, 4 * kFrame.right);
  } else {
    for (const GyRect& r : rects) CopyRect(image, r, bytes, stride);
  }
  // Merging after the copy keeps the copy small. A merged rectangle may also cover unchanged
  // pixels, which the buffer already holds.
  MergeRects(rects, static_cast<std::size_t>(std::max(maxDamage, 0)));
  // With maxDamage 0 the pixels are still copied, but nothing is reported and `damage` is not
  // touched.
  const int reported = std::min(static_cast<int>(rects.size()), std::max(maxDamage, 0));
  for (int i = 0; i < reported; ++i) {
    const GyRect& r = rects[static_cast<std::size_t>(i)];
    damage[i] = zel_rect{r.left, r.top, r.Width(), r.Height()};
  }
  return reported;
}

bool FrameStore::TakeRepaint(zel_rect& bounds) {
  if (!repaintPending_) return false;
  repaintPending_ = false;
  bounds = zel_rect{repaintBounds_.left, repaintBounds_.top, repaintBounds_.Width(), repaintBounds_.Height()};
  return true;
}

}  // namespace zel::capi
