// Golden pictures: a rendered image compared with a committed PNG under a
// small per-channel tolerance (anti-aliasing and rounding may differ a little
// between font versions). ZEL_UPDATE_GOLDEN=1 rewrites the PNGs instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gy/gy_types.h"

namespace zel::test {

struct GoldenTolerance {
  int perChannel = 8;          // largest difference counted as equal
  double minMatching = 0.995;  // share of pixels that must be equal
};

// `name` is a file name in tests/render/golden/ (e.g. "meter_low.png").
::testing::AssertionResult MatchesGolden(const GyBitmap& image, const std::string& name,
                                         GoldenTolerance tolerance = {});

// The part of `image` inside `area` (cut to the image).
GyBitmap Crop(const GyBitmap& image, const GyRect& area);

// Compares two images of the same size; exposed for its own test.
::testing::AssertionResult ImagesMatch(const GyBitmap& actual, const GyBitmap& expected, GoldenTolerance tolerance);

// PNG I/O of opaque RGB images (alpha is dropped: the viewport is opaque).
bool WriteRgbPng(const std::string& path, const GyBitmap& image);
bool ReadRgbPng(const std::string& path, GyBitmap& image);

}  // namespace zel::test
