/*
 * Draws a room with no connection trouble, while reconnecting and with a stale feed, and counts
 * the lit pixels in the marker's corner and below it. Each picture starts from a black fill, so a
 * lit pixel comes from the drawing under test. The frame's pixels are then compared with those of
 * DrawConnectionMarker called alone, which shows that the marker is all the frame adds.
 */
#include <gtest/gtest.h>

#include "render/connection_marker_draw.h"
#include "render/frame.h"
#include "tests/common/message_texts.h"
#include "tests/render/render_fixture.h"

namespace zel::test {
namespace {

// Pixels in `area` that are not black.
int Lit(const GyBitmap& image, const GyRect& area) {
  // The mask drops the alpha byte, so opaque black counts as unlit. Right and bottom are
  // exclusive, and the area is not cut to the image here.
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += (image.At(x, y) & 0xFFFFFF) != 0;
  return n;
}

TEST(ConnectionMarker, DrawnInTheTopRightCornerOnlyWhileReconnecting) {
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  RenderRoom r;
  const GyRect corner{600, 0, 800, 40};
  const GyRect rest{0, 40, 800, 460};

  r.h.viewport->FillRectangle(0);
  zel::render::DrawRoom(r.h.viewport.get(), r.room, r.state, {});
  EXPECT_EQ(Lit(*r.h.viewport->Bitmap(), corner), 0);

  r.state.reconnecting = true;
  r.h.viewport->FillRectangle(0);
  zel::render::DrawRoom(r.h.viewport.get(), r.room, r.state, {});
  const GyBitmap& image = *r.h.viewport->Bitmap();
  EXPECT_GT(Lit(image, corner), 200) << "a box with its text";
  EXPECT_EQ(Lit(image, rest), 0) << "nothing else changes";

  // The frame draws exactly what the marker alone draws.
  GyBitmap alone = image;
  r.h.viewport->FillRectangle(0);
  zel::render::DrawConnectionMarker(r.h.viewport.get());
  EXPECT_EQ(r.h.viewport->Bitmap()->pixels, alone.pixels);
}

TEST(ConnectionMarker, AQuietFeedShowsTheSameMarkerWithItsOwnText) {
  MessageTexts texts;
  ASSERT_TRUE(texts.Loaded());
  RenderRoom r;
  // Returns a copy of the pixels, so a picture can still be compared after the next call has drawn
  // over the bitmap.
  const auto frame = [&](bool reconnecting, bool stale) {
    r.state.reconnecting = reconnecting;
    r.state.feedStale = stale;
    r.h.viewport->FillRectangle(0);
    zel::render::DrawRoom(r.h.viewport.get(), r.room, r.state, {});
    return r.h.viewport->Bitmap()->pixels;
  };
  const auto reconnecting = frame(true, false);
  const auto stale = frame(false, true);
  EXPECT_NE(stale, reconnecting) << "another text";
  // Reads the live bitmap, which holds the stale frame only until frame is called again below.
  EXPECT_GT(Lit(*r.h.viewport->Bitmap(), GyRect{500, 0, 800, 40}), 200);
  EXPECT_EQ(Lit(*r.h.viewport->Bitmap(), GyRect{0, 40, 800, 460}), 0);
  EXPECT_EQ(frame(true, true), reconnecting) << "a lost server says so first";
  r.h.viewport->FillRectangle(0);
  zel::render::DrawConnectionMarker(r.h.viewport.get(), zel::room::kMsgOutOfDate);
  EXPECT_EQ(r.h.viewport->Bitmap()->pixels, stale);
}

}  // namespace
}  // namespace zel::test
