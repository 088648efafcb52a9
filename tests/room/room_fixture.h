// Two setups for room tests, both in a fresh temporary directory whose room
// script each test writes:
//   RoomTest         the loader alone: zel::room::LoadRoom on a card, a sound
//                    card and a viewport of the test's own;
//   RoomControlTest  a whole lobby, for what the control does around a load
//                    (clearing, the component's calls, the background through
//                    the host's context, the notice box).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "room/room.h"
#include "tests/common/lobby_harness.h"

namespace zel::test {

// A small picture (colour key 0 is black, so never black).
inline void Bmp(const std::string& path, int w = 8, int h = 6, std::uint32_t rgb = 0x336699) {
  ASSERT_TRUE(WriteBmp24(path, SolidPicture(w, h, rgb)));
}

class RoomTest : public ::testing::Test {
 protected:
  RoomTest() {
    CGyEngine::Init(0);
    card = std::make_unique<CGyCard>();
    card->SetObserver(&gyCalls);
    viewport = std::make_unique<CGyViewport>(card.get());
    viewport->Create(800, 465, 0);
    soundCard = std::make_unique<CMemorySoundCard>();
  }

  zel::room::RoomDevices Devices() const { return {card.get(), soundCard.get(), viewport.get(), {}}; }

  // Writes scripts/room.dsc and reads it into a new room.
  Room Load(const std::string& script) {
    EXPECT_TRUE(WriteFile("scripts/room.dsc", script));
    return zel::room::LoadRoom("scripts\\room.dsc", Devices());
  }

  TempDir dir;
  GyCallLog gyCalls;
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CMemorySoundCard> soundCard;
};

class RoomControlTest : public ::testing::Test {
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
  const Room& Model() const { return h.ctrl->room(); }

  LobbyHarness h;

 private:
  bool adopted_ = false;
};

}  // namespace zel::test
