// Table areas told as overlapping: each area names one earlier area it
// overlaps, with the pointer's rule that edges belong to the area.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "room/area_overlaps.h"

namespace zel::room {
namespace {

TEST(AreaOverlaps, EachAreaNamesAnEarlierOneItOverlaps) {
  struct Case {
    const char* what;
    std::vector<Area> areas;
    std::vector<std::int64_t> expected;
  } cases[] = {
      {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}, {0, 20, 10, 10}}, {-1, -1, -1}},
      {"touching edges count", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {-1, 0}},
      {"one inside another", {{0, 0, 100, 100}, {40, 40, 5, 5}}, {-1, 0}},
      {"a negative size holds no point", {{50, 50, -20, -20}, {35, 35, 2, 2}}, {-1, -1}},
      {"a huge area among small ones", {{0, 0, 10, 10}, {-1000, -1000, 5000, 5000}, {500, 500, 10, 10}}, {-1, 0, 1}},
      {"far apart coordinates", {{-2000000000, 0, 5, 5}, {2000000000, 0, 5, 5}, {2000000002, 3, 1, 1}}, {-1, -1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EarlierOverlaps(c.areas), c.expected) << c.what;
  }
}

// Against every pair, on a crowded random layout: an area is told exactly
// when some earlier area overlaps it, and the one named does.
TEST(AreaOverlaps, AgreesWithTestingEveryPair) {
  std::vector<Area> areas;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int64_t>((seed >> 8) % range);
  };
  for (int i = 0; i < 600; ++i) areas.push_back(Area{next(2000), next(1200), next(60) + 1, next(40) + 1});
  const std::vector<std::int64_t> found = EarlierOverlaps(areas);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    bool any = false;
    for (std::size_t k = 0; k < i; ++k) any |= AreasOverlap(areas[k], areas[i]);
    ASSERT_EQ(found[i] >= 0, any) << i;
    if (found[i] >= 0) {
      EXPECT_LT(found[i], static_cast<std::int64_t>(i));
      EXPECT_TRUE(AreasOverlap(areas[static_cast<std::size_t>(found[i])], areas[i])) << i;
    }
  }
}

}  // namespace
}  // namespace zel::room
