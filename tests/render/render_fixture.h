// A lobby on the headless window system with a room filled in by hand: the
// tests build the records directly instead of loading a script, and read the
// graphics engine's call log to see what was drawn in which order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/lobby_harness.h"

namespace zel::test {

// A multi-sprite of `frames` frames in one row, each `width` x `height`, every
// frame a solid colour (colours[i % size]), labelled `label` in the call log.
std::unique_ptr<CGyMultiSprite> MakeSprite(CGyCard* card, const std::string& label, int width, int height,
                                           const std::vector<std::uint32_t>& colours, int frames = 1);
// A picture read back from a BMP written from `picture` (the temp dir is the
// working directory).
std::unique_ptr<CDib> MakeDib(const std::string& file, const Picture& picture);

class RenderRoom {
 public:
  RenderRoom();
  // The control, attached to the harness's context and active (game 1),
  // without loading a room.
  CZELCtrl& ctrl() { return *h.ctrl; }
  // "label.Op(args)" of the calls with op `op` on objects whose kind is
  // `kind` (any kind when empty), in call order.
  std::vector<std::string> Calls(const std::string& op, const std::string& kind = {}) const;
  // Every call as "kind[label].Op(args)", in order.
  std::vector<std::string> AllCalls() const { return h.gyCalls.Lines(); }
  void ClearCalls() { h.gyCalls.calls.clear(); }

  // Adds `count` characters whose room sprites are labelled char1.., dialog
  // sprites dchar1.., and sets g_characterCount.
  void AddCharacters(int count);

  LobbyHarness h;
};

}  // namespace zel::test
