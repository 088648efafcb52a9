// A lobby in a temporary directory whose room script each test writes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/common/lobby_harness.h"

namespace zel::test {

class RoomTest : public ::testing::Test {
 protected:
  // Writes scripts/room.dsc and loads it: the first time through the host's
  // first InitGame (which loads the room), later through LoadRoom itself.
  void Load(const std::string& script) {
    ASSERT_TRUE(WriteFile("scripts/room.dsc", script));
    if (!adopted_) {
      h.InitGame(1);
      adopted_ = true;
    } else {
      h.ctrl->LoadRoom("scripts\\room.dsc");
    }
  }
  // A small picture (colour key 0 is black, so never black).
  static void Bmp(const std::string& path, int w = 8, int h = 6, std::uint32_t rgb = 0x336699) {
    ASSERT_TRUE(WriteBmp24(path, SolidPicture(w, h, rgb)));
  }
  CZELCtrl& Ctrl() { return *h.ctrl; }

  LobbyHarness h;

 private:
  bool adopted_ = false;
};

}  // namespace zel::test
