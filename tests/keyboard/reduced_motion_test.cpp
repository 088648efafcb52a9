// Reduced motion: animations hold their first frame without their sounds,
// meters jump to their amounts with the pattern still, fades end at once; and
// full motion afterwards carries on as before.
#include <string>
#include <vector>

#include "room/jackpot_meter.h"
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

class ReducedMotionTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteWav16("music.wav", Tone(22050, 1, 0.2, 440));
    WriteWav16("ambient.wav", Tone(22050, 2, 0.2, 220));
    // The animation's sound cannot be read: it never plays by itself, so every start shows.
    WriteFile("scripts/room.dsc", R"(const BackgroundMusic : music.wav;
const BackgroundSound : ambient.wav;
const Animations : A;
const A : Pic, At, 0, 0, ASteps, ASound;
const ASteps : 0, 100, 1, 100;
sound ASound : silent.wav;
)");
  }
  void Motion(bool reduced) { Send(zel::LobbyMsgMotion, reduced ? 1 : 0); }
  std::vector<std::int32_t> Steps(int ticks) {
    std::vector<std::int32_t> steps;
    for (int i = 0; i < ticks; ++i) {
      Ctrl().OnTimerTick(kTimerTick);
      steps.push_back(TheRoom().animations.at(0).step);
    }
    return steps;
  }
};

TEST_F(ReducedMotionTest, AnimationsHoldTheirFirstFrameSilentlyUntilFullMotionReturns) {
  const RoomAnimation& a = TheRoom().animations.at(0);
  ASSERT_NE(a.sound, nullptr);
  EXPECT_EQ(Steps(3), (std::vector<std::int32_t>{0, 1, 1}));  // running, its sound started
  ASSERT_EQ(SoundOps(a.sound.get(), "play"), 1);
  Motion(true);
  EXPECT_TRUE(Ctrl().reducedMotion());
  EXPECT_EQ(a.step, 0);
  EXPECT_EQ(SoundOps(a.sound.get(), "stop"), 1);
  h.soundCalls.calls.clear();
  h.winEvents.clear();
  EXPECT_EQ(Steps(10), std::vector<std::int32_t>(10, 0));
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 0);
  EXPECT_EQ(PostedPaints(), 0);  // nothing moves, nothing is drawn again
  Motion(false);
  EXPECT_EQ(Steps(3), (std::vector<std::int32_t>{0, 1, 1}));
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 1);
}

TEST_F(ReducedMotionTest, FadesEndAtOnce) {
  const SoundAmbience& ambience = Ctrl().ambience();
  ASSERT_EQ(ambience.musicVolume(), -20.0);
  ASSERT_GT(ambience.musicFade(), 0.0);
  Motion(true);  // a fade under way ends with the switch
  EXPECT_EQ(ambience.musicVolume(), -5.0);
  EXPECT_EQ(ambience.ambientVolume(), -5.0);
  EXPECT_EQ(ambience.musicFade(), 0.0);
  h.InitGame(0);  // resting fades down: in one tick
  ASSERT_LT(ambience.musicFade(), 0.0);
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(ambience.musicVolume(), -100.0);
  EXPECT_EQ(ambience.ambientVolume(), -20.0);
  EXPECT_EQ(ambience.musicFade(), 0.0);
}

TEST(ReducedMotionMeter, SettleJumpsToTheTargetAndLeavesThePatternStill) {
  CJackpotMeter meter("", "", "", "", "0123456789", std::vector<std::int32_t>{}, 1, 3, "000000", 100, nullptr, nullptr);
  meter.ready = 1;
  meter.shown = 100;
  meter.target = 987654;
  meter.roll = 5;
  meter.scroll = 7;
  EXPECT_TRUE(meter.Settle());
  EXPECT_EQ(meter.shown, 987654);
  EXPECT_EQ(meter.roll, 0);
  EXPECT_EQ(meter.scroll, 7);
  EXPECT_FALSE(meter.Settle());  // nothing left to change: no redraw needed
  meter.target = 5;              // a lower amount shows at once too
  EXPECT_TRUE(meter.Settle());
  EXPECT_EQ(meter.shown, 5);
  meter.ready = 0;  // a meter that failed to load changes nothing
  meter.target = 9;
  EXPECT_FALSE(meter.Settle());
  EXPECT_EQ(meter.shown, 5);
}

}  // namespace
}  // namespace zel::test
