// The control's timers: background sound fades (timer 1), the navigation lock
// (timer 2) and the animations' steps, pauses and sounds (timer 3).
#include <vector>

#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

class FadeTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Ctrl().m_ambientSound = std::make_unique<CMixerSound>(h.soundCard.get());
    Ctrl().m_musicSound = std::make_unique<CStaticSound>(h.soundCard.get());
    Ctrl().m_ambientVolume = -5.0;
    Ctrl().m_musicVolume = -5.0;
    h.soundCalls.calls.clear();
  }
  void SoundSwitch(bool on) {
    h.ctx.soundEnabled = on ? 1 : 0;
    h.win.DeliverHostMessage(*h.Window(), LobbyMsgSoundChanged, 0, 0);
  }
  // Ticks of timer 1 until the first stop of `sound`; -1 when none within `limit`.
  int TicksUntilStop(const CSound* sound, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
      Ctrl().OnTimerTick(kTimerFades);
      if (SoundOps(sound, "stop") > 0) return tick;
    }
    return -1;
  }
};

TEST_F(FadeTest, SoundOffFadesBothDownAndStopsThemAtTheirBounds) {
  SoundSwitch(false);
  EXPECT_EQ(Ctrl().m_ambientFade, -1.0);
  EXPECT_EQ(Ctrl().m_musicFade, -1.0);
  EXPECT_EQ(Ctrl().m_stopWhenSilent, 1);

  EXPECT_EQ(TicksUntilStop(Ctrl().m_ambientSound.get(), 200), 15);
  EXPECT_EQ(Ctrl().m_ambientVolume, -20.0);
  EXPECT_EQ(TicksUntilStop(Ctrl().m_musicSound.get(), 200), 95 - 15);
  EXPECT_EQ(Ctrl().m_musicVolume, -100.0);
  // Once at rest nothing moves any more.
  for (int i = 0; i < 3; ++i) Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ctrl().m_ambientFade, 0.0);
  EXPECT_EQ(Ctrl().m_musicFade, 0.0);
  const std::size_t calls = h.soundCalls.calls.size();
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(h.soundCalls.calls.size(), calls);
}

TEST_F(FadeTest, RestingLobbyFadesDownWithoutStopping) {
  Ctrl().m_stopWhenSilent = 1;
  h.InitGame(0);
  for (int i = 0; i < 120; ++i) Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ctrl().m_ambientVolume, Ctrl().m_minVolume);
  EXPECT_EQ(Ctrl().m_musicVolume, -100.0);
  EXPECT_EQ(SoundOps(Ctrl().m_ambientSound.get(), "stop"), 0);
  EXPECT_EQ(SoundOps(Ctrl().m_musicSound.get(), "stop"), 0);

  // Sound switched on while resting: both play, with step 0, at the volume they reached.
  SoundSwitch(true);
  EXPECT_EQ(SoundOps(Ctrl().m_ambientSound.get(), "play"), 1);
  EXPECT_EQ(Ctrl().m_ambientFade, 0.0);
  EXPECT_EQ(Ctrl().m_musicFade, 0.0);
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ctrl().m_musicVolume, -100.0);
}

TEST_F(FadeTest, ActiveLobbyFadesUpToTheHighBound) {
  Ctrl().m_ambientVolume = -20.0;
  SoundSwitch(true);
  EXPECT_EQ(Ctrl().m_ambientFade, 1.0);
  for (int i = 0; i < 15; ++i) Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ctrl().m_ambientVolume, -5.0);
  EXPECT_EQ(Ctrl().m_ambientFade, 1.0);  // the tick at the bound zeroes it
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ctrl().m_ambientFade, 0.0);
  EXPECT_EQ(Ctrl().m_ambientVolume, -5.0);
}

TEST_F(FadeTest, OnlyMusicWithStopFlagLeftClear) {
  Ctrl().m_ambientSound.reset();
  Ctrl().m_stopWhenSilent = 0;
  SoundSwitch(false);
  EXPECT_EQ(Ctrl().m_stopWhenSilent, 0);  // only the ambient sound sets it
  EXPECT_EQ(TicksUntilStop(Ctrl().m_musicSound.get(), 200), -1);
  EXPECT_EQ(Ctrl().m_musicVolume, -100.0);
}

TEST_F(InteractionTest, NavigationLockEndsWithTimer2) {
  Ctrl().m_navLock = 1;
  Ctrl().ControlWindow()->SetTimer(kTimerNavLock, 300);
  h.Advance(299);
  EXPECT_EQ(Ctrl().m_navLock, 1);
  h.Advance(1);
  EXPECT_EQ(Ctrl().m_navLock, 0);
  EXPECT_FALSE(h.win.TimerRunning(*h.Window(), kTimerNavLock));
}

class AnimationTest : public InteractionTest {
 protected:
  // Room for every animation a test adds, so the references Add returns stay valid.
  void SetUp() override {
    InteractionTest::SetUp();
    Ctrl().m_animations.reserve(8);
  }
  RoomAnimation& Add(std::vector<AnimationStep> steps, std::int32_t minDelay, std::int32_t maxDelay, bool sound) {
    RoomAnimation& a = Ctrl().m_animations.emplace_back();
    a.steps = std::move(steps);
    a.minDelay = minDelay;
    a.maxDelay = maxDelay;
    a.delay = minDelay == maxDelay ? 0 : minDelay;
    if (sound) a.sound = std::make_unique<CStaticSound>(h.soundCard.get());
    return a;
  }
  // The step after each of `ticks` ticks of timer 3.
  std::vector<std::int32_t> Steps(const RoomAnimation& a, int ticks) {
    std::vector<std::int32_t> steps;
    for (int i = 0; i < ticks; ++i) {
      Ctrl().OnTimerTick(kTimerTick);
      steps.push_back(a.step);
    }
    return steps;
  }
};

TEST_F(AnimationTest, WithoutPauseLoopsAndRestartsItsSound) {
  RoomAnimation& a = Add({{0, 100}, {1, 100}}, 0, 0, true);
  EXPECT_EQ(Steps(a, 8), (std::vector<std::int32_t>{0, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(a.running, 1);
  // Started once, then restarted at the end of each run because it is not playing.
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 3);
  EXPECT_EQ(SoundOps(a.sound.get(), "rewind"), 3);
  EXPECT_EQ(SoundOps(a.sound.get(), "stop"), 0);
}

TEST_F(AnimationTest, PauseCountsAgainstTheFirstStep) {
  // The pause is always 200 ms here: 200 + (tick mod 1).
  RoomAnimation& a = Add({{0, 100}, {1, 100}}, 200, 201, true);
  const std::vector<std::int32_t> expected = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0};
  std::vector<std::int32_t> running;
  std::vector<std::int32_t> steps;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Ctrl().OnTimerTick(kTimerTick);
    steps.push_back(a.step);
    running.push_back(a.running);
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(running, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 2);
  EXPECT_EQ(SoundOps(a.sound.get(), "stop"), 2);
}

TEST_F(AnimationTest, OneStepEndsARunAtEveryExpiry) {
  RoomAnimation& a = Add({{3, 50}}, 100, 101, false);
  std::vector<std::int32_t> running;
  for (int i = 0; i < 6; ++i) {
    Ctrl().OnTimerTick(kTimerTick);
    running.push_back(a.running);
  }
  // Pause 100 (2 ticks), then the single step expires at once: new pause.
  EXPECT_EQ(running, (std::vector<std::int32_t>{0, 1, 0, 0, 1, 0}));
}

TEST_F(AnimationTest, BrokenAnimationsAreSkippedOrMendedAndSuspensionStopsAll) {
  RoomAnimation& empty = Add({}, 0, 0, true);
  RoomAnimation& astray = Add({{0, 100}, {1, 100}}, 0, 0, false);
  astray.step = 7;
  RoomAnimation& endless = Add({{0, 100}}, INT32_MAX, INT32_MIN, false);
  endless.delay = INT32_MAX;
  endless.elapsed = INT32_MAX - 10;
  Ctrl().OnTimerTick(kTimerTick);
  EXPECT_EQ(empty.elapsed, 0);
  EXPECT_EQ(SoundOps(empty.sound.get(), "play"), 0);
  EXPECT_EQ(astray.step, 0);
  EXPECT_EQ(endless.elapsed, INT32_MAX);

  h.win.DeliverHostMessage(*h.Window(), LobbyMsgSuspend, 1, 0);
  const std::int32_t before = astray.elapsed;
  Ctrl().OnTimerTick(kTimerTick);
  EXPECT_EQ(astray.elapsed, before);
}

TEST_F(AnimationTest, RedrawsOnlyWhenAStepChangedOrMetersExist) {
  Add({{0, 100}, {1, 100}}, 0, 0, false);
  h.gyCalls.calls.clear();
  Ctrl().OnTimerTick(kTimerTick);  // starts running: no step changed
  EXPECT_TRUE(h.gyCalls.Lines("BeginUnit").empty());
  Ctrl().OnTimerTick(kTimerTick);  // step 0 -> 1
  EXPECT_EQ(h.gyCalls.Lines("BeginUnit").size(), 1u);
}

}  // namespace
}  // namespace zel::test
