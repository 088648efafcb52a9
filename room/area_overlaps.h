// Which table areas overlap an earlier one, found through a grid of cells
// about a table's size, so a room of many tables is not tested pair by pair.
#pragma once

#include <cstdint>
#include <vector>

namespace zel::room {

struct Area {
  std::int64_t x, y, w, h;
};

// Both ends included, as the pointer tests table areas.
bool AreasOverlap(const Area& a, const Area& b);

// For each area, the index of one earlier area it overlaps, or -1. Each area
// is told once, however many it overlaps: the cost follows the number of
// areas, not of overlapping pairs.
std::vector<std::int64_t> EarlierOverlaps(const std::vector<Area>& areas);

}  // namespace zel::room
