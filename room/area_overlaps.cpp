// The grid: cells at least as large as the mean area and few enough that
// there are at most about four per area. An area spanning many cells is kept
// in a short list tested against every later area instead of filling cells.
#include "room/area_overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace zel::room {
namespace {

constexpr std::int64_t kMostCellsPerArea = 16;

// The span an area covers whatever the sign of its size: an overlap by
// AreasOverlap always lies within both spans.
struct Span {
  std::int64_t x0, y0, x1, y1;
};
Span SpanOf(const Area& a) {
  return Span{std::min(a.x, a.x + a.w), std::min(a.y, a.y + a.h), std::max(a.x, a.x + a.w), std::max(a.y, a.y + a.h)};
}

class Grid {
 public:
  explicit Grid(const std::vector<Area>& areas) {
    Span box{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
             std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    double extent = 0;
    for (const Area& a : areas) {
      const Span s = SpanOf(a);
      box = Span{std::min(box.x0, s.x0), std::min(box.y0, s.y0), std::max(box.x1, s.x1), std::max(box.y1, s.y1)};
      extent += static_cast<double>(s.x1 - s.x0) + static_cast<double>(s.y1 - s.y0);
    }
    origin_ = box;
    const double n = static_cast<double>(std::max<std::size_t>(areas.size(), 1));
    const double width = static_cast<double>(box.x1 - box.x0) + 1;
    const double height = static_cast<double>(box.y1 - box.y0) + 1;
    double cell = std::max(extent / (2 * n), std::sqrt(width * height / (4 * n)));
    // A long thin row of areas must not make a long row of empty cells either.
    cell = std::max({cell, std::max(width, height) / (4 * n), 1.0});
    columns_ = static_cast<std::int64_t>(width / cell) + 1;
    rows_ = static_cast<std::int64_t>(height / cell) + 1;
    cell_ = static_cast<std::int64_t>(std::ceil(cell));
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  }

  // An earlier area overlapping `areas[i]`, or -1; then `i` is filed.
  std::int64_t TestAndAdd(const std::vector<Area>& areas, std::size_t i) {
    const Area& area = areas[i];
    const Span s = SpanOf(area);
    const std::int64_t cx0 = Column(s.x0), cx1 = Column(s.x1), cy0 = Row(s.y0), cy1 = Row(s.y1);
    std::int64_t found = -1;
    for (std::size_t big : big_) {
      if (AreasOverlap(areas[big], area)) {
        found = static_cast<std::int64_t>(big);
        break;
      }
    }
    for (std::int64_t cy = cy0; cy <= cy1 && found < 0; ++cy) {
      for (std::int64_t cx = cx0; cx <= cx1 && found < 0; ++cx) {
        for (std::size_t other : cells_[Index(cx, cy)]) {
          if (AreasOverlap(areas[other], area)) {
            found = static_cast<std::int64_t>(other);
            break;
          }
        }
      }
    }
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCellsPerArea) {
      big_.push_back(i);
    } else {
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
        for (std::int64_t cx = cx0; cx <= cx1; ++cx) cells_[Index(cx, cy)].push_back(i);
      }
    }
    return found;
  }

 private:
  std::int64_t Column(std::int64_t x) const {
    return std::clamp((x - origin_.x0) / cell_, std::int64_t{0}, columns_ - 1);
  }
  std::int64_t Row(std::int64_t y) const { return std::clamp((y - origin_.y0) / cell_, std::int64_t{0}, rows_ - 1); }
  std::size_t Index(std::int64_t cx, std::int64_t cy) const { return static_cast<std::size_t>(cy * columns_ + cx); }

  Span origin_{};
  std::int64_t cell_ = 1;
  std::int64_t columns_ = 1;
  std::int64_t rows_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
  std::vector<std::size_t> big_;
};

}  // namespace

bool AreasOverlap(const Area& a, const Area& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

std::vector<std::int64_t> EarlierOverlaps(const std::vector<Area>& areas) {
  std::vector<std::int64_t> earlier(areas.size(), -1);
  if (areas.empty()) return earlier;
  Grid grid(areas);
  for (std::size_t i = 0; i < areas.size(); ++i) earlier[i] = grid.TestAndAdd(areas, i);
  return earlier;
}

}  // namespace zel::room
