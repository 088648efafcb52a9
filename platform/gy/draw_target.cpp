// What a viewport's open unit asks of the draws into its working pixels:
// that they stay inside the changed rectangles, or that they are only noted.
// Kept per bitmap; the engine runs on one thread.
#include <algorithm>
#include <memory>

#include "platform/gy/gy_internal.h"

namespace zel::gy {
namespace {

// Keeps a table, keyed by bitmap address, of what applies to draws into each bitmap: a clip, held
// both as rectangles and as a pixman region, and a list that draws are noted in. The setters make
// an entry on demand, and it is dropped once it has neither clip nor recorder. The lookups answer
// null for a bitmap without an entry, meaning unrestricted and not recorded. Entries hold bare
// addresses, so both settings must be lifted before the bitmap is destroyed.
struct Target {
  const GyBitmap* bitmap = nullptr;
  std::vector<GyRect> clip;
  bool clipped = false;
  std::vector<GyDrawRecord>* records = nullptr;
  // The clip as a pixman region, made once for every view drawn through it.
  std::shared_ptr<pixman_region32_t> region;
};

std::shared_ptr<pixman_region32_t> RegionOf(const std::vector<GyRect>& rects) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const GyRect& r : rects) boxes.push_back({r.left, r.top, r.right, r.bottom});
  // The fini call must come before delete, because pixman may hold the rectangle list in a
  // separate allocation.
  auto region = std::shared_ptr<pixman_region32_t>(new pixman_region32_t, [](pixman_region32_t* r) {
    pixman_region32_fini(r);
    delete r;
  });
  pixman_region32_init_rects(region.get(), boxes.data(), static_cast<int>(boxes.size()));
  return region;
}

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

Target* Find(const GyBitmap& bitmap) {
  for (Target& t : Targets()) {
    if (t.bitmap == &bitmap) return &t;
  }
  return nullptr;
}

// The reference points into the vector, so the next Entry or Tidy call may invalidate it.
Target& Entry(const GyBitmap& bitmap) {
  if (Target* t = Find(bitmap)) return *t;
  Targets().push_back(Target{&bitmap, {}, false, nullptr, nullptr});
  return Targets().back();
}

void Tidy() {
  auto& targets = Targets();
  targets.erase(std::remove_if(targets.begin(), targets.end(),
                               [](const Target& t) { return !t.clipped && t.records == nullptr; }),
                targets.end());
}

}  // namespace

const std::vector<GyRect>* DrawClipOf(const GyBitmap& bitmap) {
  if (Targets().empty()) return nullptr;
  const Target* t = Find(bitmap);
  return t != nullptr && t->clipped ? &t->clip : nullptr;
}

void SetDrawClip(const GyBitmap& bitmap, const std::vector<GyRect>& rects) {
  Target& t = Entry(bitmap);
  t.clip = rects;
  // The flag is separate from the list because an empty list is still a clip, one that keeps every
  // draw out.
  t.clipped = true;
  t.region = RegionOf(rects);
}

void ClearDrawClip(const GyBitmap& bitmap) {
  if (Target* t = Find(bitmap)) {
    t->clipped = false;
    t->clip.clear();
    t->region.reset();
  }
  Tidy();
}

pixman_region32_t* DrawRegionOf(const GyBitmap& bitmap) {
  if (Targets().empty()) return nullptr;
  const Target* t = Find(bitmap);
  return t != nullptr && t->clipped ? t->region.get() : nullptr;
}

// Right and bottom edges are exclusive: with a clip of (0,0,10,10), a rectangle (10,0,20,10) is
// outside, while (9,0,20,10) overlaps and gives false. Without a clip even an empty rectangle
// gives false.
bool OutsideDrawClip(const GyBitmap& bitmap, const GyRect& rect) {
  pixman_region32_t* region = DrawRegionOf(bitmap);
  if (region == nullptr) return false;
  const pixman_box32_t box{rect.left, rect.top, rect.right, rect.bottom};
  return IsEmpty(rect) || pixman_region32_contains_rectangle(region, &box) == PIXMAN_REGION_OUT;
}

std::vector<GyDrawRecord>* RecorderOf(const GyBitmap& bitmap) {
  if (Targets().empty()) return nullptr;
  const Target* t = Find(bitmap);
  return t != nullptr ? t->records : nullptr;
}

void SetRecorder(const GyBitmap& bitmap, std::vector<GyDrawRecord>* records) {
  Entry(bitmap).records = records;
  if (records == nullptr) Tidy();
}

// One recorder on any bitmap is enough to make this true, whichever bitmap the caller is working
// with.
bool ReportsMuted() {
  const auto& targets = Targets();
  return std::any_of(targets.begin(), targets.end(), [](const Target& t) { return t.records != nullptr; });
}

// Counting starts at 1, so 0 stays free to mean no serial.
std::uint64_t NextSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

}  // namespace zel::gy
