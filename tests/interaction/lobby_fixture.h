// A lobby adopted into a room its test writes as a scene script, for tests
// that drive the control's handlers directly and read it through its accessors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "include/zel/component.h"
#include "tests/common/lobby_harness.h"

namespace zel::test {

class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRoom();
    h.InitGame(1);
    h.winEvents.clear();
    h.comm->calls.clear();
  }

  // Writes scripts/room.dsc and the files it names; an almost empty room unless a test says otherwise.
  virtual void WriteRoom() { WriteFile("scripts/room.dsc", "const Alpha : 128;\n"); }

  CZELCtrl& Ctrl() { return *h.ctrl; }
  const Room& TheRoom() const { return h.ctrl->room(); }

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

  void Move(int x, int y) { h.win.DeliverPointerMove(*h.Window(), x, y); }
  void Down(int x, int y) { h.win.DeliverPointerDown(*h.Window(), x, y); }
  void Up(int x, int y) { h.win.DeliverPointerUp(*h.Window(), x, y); }
  void Send(unsigned message, std::uintptr_t wParam) { h.win.DeliverHostMessage(*h.Window(), message, wParam, 0); }

  LobbyHarness h;
};

}  // namespace zel::test
