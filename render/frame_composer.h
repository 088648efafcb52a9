// Frames composed from what changed. Each frame's draws are first noted (not
// drawn) and compared, call by call, with the previous frame's; only the
// rectangles of the calls that differ are repainted onto the retained
// picture, with every draw cut to them, and only they are presented. A frame
// where nothing differs draws and presents nothing.
//
// The whole frame is composed when nothing is retained yet, when the viewport
// changed other than by these frames (a background, a new size, another
// unit, a draw outside a unit), when anything in the interaction state
// changed (the dialog opening or closing, its buttons, and whatever is added
// to that state later: it is compared as a whole), and when the damage
// covers most of the unit anyway.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gy/draw_recording.h"
#include "platform/gy/gy.h"
#include "render/frame.h"
#include "render/interaction_state.h"
#include "room/room.h"

namespace zel::render {

class FrameComposer {
 public:
  enum class FrameKind { Whole, Damage, Unchanged };
  struct FrameReport {
    FrameKind kind = FrameKind::Whole;
    std::int64_t composedPixels = 0;  // repainted in the unit
  };

  // One frame of the room in `unit` (not open) of the viewport.
  void Compose(CGyViewport* viewport, GyUnit* unit, const Room& room, const InteractionState& state,
               const TableAmountsSource& amounts);
  // The next frame is composed whole.
  void Forget() { valid_ = false; }
  const FrameReport& LastFrame() const { return last_; }

 private:
  std::vector<GyDrawRecord> previous_, current_;
  std::vector<GyRect> damage_;
  std::vector<std::pair<std::int32_t, TableAmounts>> asked_;
  InteractionState state_;
  std::uint64_t viewport_ = 0;
  const GyUnit* unit_ = nullptr;
  std::uint64_t version_ = 0;
  bool valid_ = false;
  FrameReport last_;
};

// The rectangles where two frames' draws differ: both places of every call
// that changed (of a quad that changed only by its texture's version, the
// parts of its box that the changed texels reach), and every call one frame
// has beyond the other.
void DamageBetween(const std::vector<GyDrawRecord>& before, const std::vector<GyDrawRecord>& after,
                   std::vector<GyRect>& damage);

}  // namespace zel::render
