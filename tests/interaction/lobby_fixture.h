// A lobby adopted into an almost empty room, for tests that set up the room's
// arrays themselves and drive the control's handlers directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/common/lobby_harness.h"

namespace zel::test {

class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("scripts/room.dsc", "const Alpha : 128;\n");
    h.InitGame(1);
    h.winEvents.clear();
    h.comm->calls.clear();
  }

  CZELCtrl& Ctrl() { return *h.ctrl; }

  int PostedPaints() const {
    return static_cast<int>(std::count_if(h.winEvents.begin(), h.winEvents.end(), [](const zel::win::WinEvent& e) {
      return e.kind == zel::win::WinEvent::Kind::PostPaint;
    }));
  }

  // Calls of `op` on one sound.
  int SoundOps(const CSound* sound, const std::string& op) const {
    int n = 0;
    for (const SoundCall& call : h.soundCalls.Of(sound)) n += call.op == op ? 1 : 0;
    return n;
  }

  LobbyHarness h;
};

}  // namespace zel::test
