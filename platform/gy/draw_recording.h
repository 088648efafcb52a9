// The draw recording of a viewport: from BeginRecording to EndRecording the
// viewport notes each draw instead of drawing it, so a frame can be compared
// with the previous one and only what changed be repainted. The engine's and
// the lobby's renderer's own; not part of the installed headers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/gy/gy.h"
#include "platform/gy/gy_types.h"

namespace zel {

// One drawing call into a viewport that records instead of drawing: the call,
// everything its pixels depend on, and the rectangle it can change. Two equal
// records draw the same pixels into the same place over the same pixels.
struct ZEL_EXPORT GyDrawRecord {
  enum class Op : std::uint8_t { Sprite, Quad, Text, Fill };
  Op op = Op::Sprite;
  std::uint64_t source = 0;   // serial of what is drawn (sprite, texture)
  std::uint64_t version = 0;  // of its pixels
  std::uint64_t shape = 0;    // serial of a quad's worked-out geometry
  std::array<int, 8> args{};
  std::string text;
  GyRect bounds;
  // A quad whose texture was noted at version `since` before (0: not known):
  // the parts of `bounds` whose pixels read a texel that differs between that
  // version and this one. Pixels outside them come out as they did then.
  std::uint64_t since = 0;
  std::vector<GyRect> parts;
  // The same call on the same pixels; what is known of a change (`since`,
  // `parts`) is not part of what is drawn.
  bool operator==(const GyDrawRecord& o) const {
    return op == o.op && source == o.source && version == o.version && shape == o.shape && args == o.args &&
           text == o.text && bounds == o.bounds;
  }
};

}  // namespace zel

namespace zel::gy {

// From BeginRecording to EndRecording the draws into `viewport` are noted in
// `records` (cleared first) instead of drawn, and no call is reported to the
// card's observer.
ZEL_EXPORT void BeginRecording(CGyViewport& viewport, std::vector<GyDrawRecord>& records);
ZEL_EXPORT void EndRecording(CGyViewport& viewport);
// A number no other surface has had: a frame recorded on a viewport is only
// compared with one recorded on the same viewport.
ZEL_EXPORT std::uint64_t SurfaceSerial(const CGySurface& surface);

}  // namespace zel::gy
