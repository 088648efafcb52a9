// Drawing a room built by hand: the tests fill a Room value's records directly
// and call the renderer's free functions on the harness's viewport, reading
// the graphics engine's call log to see what was drawn in which order. The
// lobby control takes no part; tests of the control's own part of the frame
// use a LobbyHarness with a scene script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/interaction_state.h"
#include "room/room.h"
#include "tests/common/lobby_harness.h"

namespace zel::test {

// A multi-sprite of `frames` frames in one row, each `width` x `height`, every
// frame a solid colour (colours[i % size]), labelled `label` in the call log.
std::unique_ptr<CGyMultiSprite> MakeSprite(CGyCard* card, const std::string& label, int width, int height,
                                           const std::vector<std::uint32_t>& colours, int frames = 1);
// A picture read back from a BMP written from `picture` (the temp dir is the
// working directory).
std::unique_ptr<CDib> MakeDib(const std::string& file, const Picture& picture);

// "label.Op(args)" of the calls in `log` with op `op` on objects whose kind is
// `kind` (any kind when empty), in call order.
std::vector<std::string> CallsOf(const GyCallLog& log, const std::string& op, const std::string& kind = {});

// The camera of the meter tests: identity view, field of view 1 and the
// lobby's aspect, depth 0 to 1.
void SetCamera(CGyViewport& vp);

class RenderRoom {
 public:
  std::vector<std::string> Calls(const std::string& op, const std::string& kind = {}) const {
    return CallsOf(h.gyCalls, op, kind);
  }
  // Every call as "kind[label].Op(args)", in order.
  std::vector<std::string> AllCalls() const { return h.gyCalls.Lines(); }
  void ClearCalls() { h.gyCalls.calls.clear(); }

  // Adds `count` characters whose room sprites are labelled char1.. and
  // dialog sprites dchar1...
  void AddCharacters(int count);

  // Draws `room` with `state` in a drawing unit over the lobby's drawing area,
  // the way the control frames it: CreateUnit, BeginUnit, DrawRoom, EndUnit
  // (which presents the picture).
  void DrawFrame(const zel::render::TableAmountsSource& amounts = {});

  LobbyHarness h{LobbyOptions{.createControl = false}};
  // Declared after the harness: the room's pictures go before the card.
  Room room;
  zel::render::InteractionState state;
};

}  // namespace zel::test
