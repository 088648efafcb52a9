// The control's timers: background sound fades (timer 1), the navigation lock
// (timer 2) and the animations' steps, pauses and sounds (timer 3).
#include <climits>
#include <string>
#include <vector>

#include "room/animation_clock.h"
#include "tests/interaction/lobby_fixture.h"

namespace zel::test {
namespace {

// The room's background sounds, created at the lower bound of the default
// range (-20 .. -5 dB) and fading in on the first active call.
class FadeTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteWav16("music.wav", Tone(22050, 1, 0.2, 440));
    WriteWav16("ambient.wav", Tone(22050, 2, 0.2, 220));
    WriteFile("scripts/room.dsc", std::string("const BackgroundMusic : music.wav;\n") +
                                      (withAmbient ? "const BackgroundSound : ambient.wav;\n" : ""));
  }
  void SetUp() override {
    InteractionTest::SetUp();
    ASSERT_NE(Ambience().musicSound(), nullptr);
    ASSERT_EQ(Ambience().ambientSound() != nullptr, withAmbient);
    ASSERT_EQ(Ambience().musicVolume(), -20.0);
  }
  const SoundAmbience& Ambience() const { return h.ctrl->ambience(); }
  void Fades(int ticks) {
    for (int i = 0; i < ticks; ++i) Ctrl().OnTimerTick(kTimerFades);
  }
  // Both sounds faded in to the upper bound, their steps back at 0.
  void FadeInFully() {
    Fades(16);
    ASSERT_EQ(Ambience().musicVolume(), -5.0);
    ASSERT_EQ(Ambience().musicFade(), 0.0);
    h.soundCalls.calls.clear();
  }
  void SoundSwitch(bool on) {
    h.ctx.soundEnabled = on ? 1 : 0;
    Send(zel::LobbyMsgSoundChanged, 0);
  }
  // Ticks of timer 1 until the first stop of `sound`; -1 when none within `limit`.
  int TicksUntilStop(const CSound* sound, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
      Ctrl().OnTimerTick(kTimerFades);
      if (SoundOps(sound, "stop") > 0) return tick;
    }
    return -1;
  }

  bool withAmbient = true;
};

TEST_F(FadeTest, SoundOffFadesBothDownAndStopsThemAtTheirBounds) {
  FadeInFully();
  ASSERT_EQ(Ambience().ambientVolume(), -5.0);
  SoundSwitch(false);
  EXPECT_EQ(Ambience().ambientFade(), -1.0);
  EXPECT_EQ(Ambience().musicFade(), -1.0);
  EXPECT_TRUE(Ambience().stopWhenSilent());

  EXPECT_EQ(TicksUntilStop(Ambience().ambientSound(), 200), 15);
  EXPECT_EQ(Ambience().ambientVolume(), -20.0);
  EXPECT_EQ(TicksUntilStop(Ambience().musicSound(), 200), 95 - 15);
  EXPECT_EQ(Ambience().musicVolume(), -100.0);
  // Once at rest nothing moves any more.
  Fades(3);
  EXPECT_EQ(Ambience().ambientFade(), 0.0);
  EXPECT_EQ(Ambience().musicFade(), 0.0);
  const std::size_t calls = h.soundCalls.calls.size();
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(h.soundCalls.calls.size(), calls);
}

TEST_F(FadeTest, RestingLobbyFadesDownWithoutStopping) {
  FadeInFully();
  // Switched off and on again: the stop flag stays set until the lobby rests.
  SoundSwitch(false);
  SoundSwitch(true);
  ASSERT_TRUE(Ambience().stopWhenSilent());
  h.InitGame(0);
  EXPECT_FALSE(Ambience().stopWhenSilent());
  Fades(120);
  EXPECT_EQ(Ambience().ambientVolume(), TheRoom().minVolume);
  EXPECT_EQ(Ambience().musicVolume(), -100.0);
  EXPECT_EQ(SoundOps(Ambience().ambientSound(), "stop"), 0);
  EXPECT_EQ(SoundOps(Ambience().musicSound(), "stop"), 0);

  // Sound switched on while resting: both play, with step 0, at the volume they reached.
  const int plays = SoundOps(Ambience().ambientSound(), "play");
  SoundSwitch(true);
  EXPECT_EQ(SoundOps(Ambience().ambientSound(), "play"), plays + 1);
  EXPECT_EQ(Ambience().ambientFade(), 0.0);
  EXPECT_EQ(Ambience().musicFade(), 0.0);
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ambience().musicVolume(), -100.0);
}

TEST_F(FadeTest, ActiveLobbyFadesUpToTheHighBound) {
  ASSERT_EQ(Ambience().ambientVolume(), -20.0);
  SoundSwitch(true);
  EXPECT_EQ(Ambience().ambientFade(), 1.0);
  Fades(15);
  EXPECT_EQ(Ambience().ambientVolume(), -5.0);
  EXPECT_EQ(Ambience().ambientFade(), 1.0);  // the tick at the bound zeroes it
  Ctrl().OnTimerTick(kTimerFades);
  EXPECT_EQ(Ambience().ambientFade(), 0.0);
  EXPECT_EQ(Ambience().ambientVolume(), -5.0);
}

class MusicOnlyFadeTest : public FadeTest {
 protected:
  MusicOnlyFadeTest() { withAmbient = false; }
};

TEST_F(MusicOnlyFadeTest, StopFlagLeftClear) {
  FadeInFully();
  SoundSwitch(false);
  EXPECT_FALSE(Ambience().stopWhenSilent());  // only the ambient sound sets it
  EXPECT_EQ(TicksUntilStop(Ambience().musicSound(), 200), -1);
  EXPECT_EQ(Ambience().musicVolume(), -100.0);
}

// An arrow that leads back to the room it is in.
class NavigationLockTest : public InteractionTest {
 protected:
  void WriteRoom() override {
    WriteBmp24("arrow.bmp", SolidPicture(20, 20, 0x00FF00));
    WriteFile("scripts/room.dsc", R"(
const Navigators : N1;
const N1 : NavAt, Arrow, "scripts\room.dsc";
vect2 NavAt : at (160, 100);
sprite Arrow : arrow.bmp;
)");
  }
};

TEST_F(NavigationLockTest, EndsWithTimer2) {
  Up(170, 110);
  ASSERT_TRUE(Ctrl().interaction().navLock);
  EXPECT_TRUE(h.win.TimerRunning(*h.Window(), kTimerNavLock));
  h.Advance(299);
  EXPECT_TRUE(Ctrl().interaction().navLock);
  h.Advance(1);
  EXPECT_FALSE(Ctrl().interaction().navLock);
  EXPECT_FALSE(h.win.TimerRunning(*h.Window(), kTimerNavLock));
}

// The definition of animation `name`: its steps (frame, duration, ...), its
// pause bounds and, when `sound`, a sound whose file cannot be read (it never
// plays by itself, so every restart shows).
std::string Animation(const std::string& name, const std::string& steps, std::int32_t minDelay, std::int32_t maxDelay,
                      bool sound) {
  std::string text = "const " + name + " : Pic, At, " + std::to_string(minDelay) + ", " + std::to_string(maxDelay) +
                     ", " + name + "Steps" + (sound ? ", " + name + "Sound" : "") + ";\n";
  if (!steps.empty()) text += "const " + name + "Steps : " + steps + ";\n";
  if (sound) text += "sound " + name + "Sound : silent.wav;\n";
  return text;
}

class AnimationTest : public InteractionTest {
 protected:
  void WriteRoom() override { WriteFile("scripts/room.dsc", "const Animations : " + names + ";\n" + animations); }
  const RoomAnimation& A(std::size_t i) const { return TheRoom().animations.at(i); }
  // The step after each of `ticks` ticks of timer 3.
  std::vector<std::int32_t> Steps(const RoomAnimation& a, int ticks) {
    std::vector<std::int32_t> steps;
    for (int i = 0; i < ticks; ++i) {
      Ctrl().OnTimerTick(kTimerTick);
      steps.push_back(a.step);
    }
    return steps;
  }

  std::string names;
  std::string animations;
};

class LoopingAnimationTest : public AnimationTest {
 protected:
  LoopingAnimationTest() {
    names = "A";
    animations = Animation("A", "0, 100, 1, 100", 0, 0, true);
  }
};

TEST_F(LoopingAnimationTest, WithoutPauseLoopsAndRestartsItsSound) {
  const RoomAnimation& a = A(0);
  ASSERT_NE(a.sound, nullptr);
  EXPECT_EQ(Steps(a, 8), (std::vector<std::int32_t>{0, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_TRUE(a.running);
  // Started once, then restarted at the end of each run because it is not playing.
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 3);
  EXPECT_EQ(SoundOps(a.sound.get(), "rewind"), 3);
  EXPECT_EQ(SoundOps(a.sound.get(), "stop"), 0);
}

TEST_F(LoopingAnimationTest, RedrawsOnlyWhenAStepChanged) {
  h.gyCalls.calls.clear();
  Ctrl().OnTimerTick(kTimerTick);  // starts running: no step changed
  EXPECT_TRUE(h.gyCalls.Lines("BeginUnit").empty());
  Ctrl().OnTimerTick(kTimerTick);  // step 0 -> 1
  EXPECT_EQ(h.gyCalls.Lines("BeginUnit").size(), 1u);
}

class PausingAnimationTest : public AnimationTest {
 protected:
  PausingAnimationTest() {
    names = "A, B";
    // The pause is always 200 ms (200 + tick mod 1) for A, 100 ms for B.
    animations = Animation("A", "0, 100, 1, 100", 200, 201, true) + Animation("B", "3, 50", 100, 101, false);
  }
};

TEST_F(PausingAnimationTest, PauseCountsAgainstTheFirstStep) {
  const RoomAnimation& a = A(0);
  ASSERT_EQ(a.delay, 200);
  const std::vector<std::int32_t> expected = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0};
  std::vector<bool> running;
  std::vector<std::int32_t> steps;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Ctrl().OnTimerTick(kTimerTick);
    steps.push_back(a.step);
    running.push_back(a.running);
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(running, (std::vector<bool>{false, false, false, true, true, true, false, false, false, false, true, true,
                                        true, false}));
  EXPECT_EQ(SoundOps(a.sound.get(), "play"), 2);
  EXPECT_EQ(SoundOps(a.sound.get(), "stop"), 2);
}

TEST_F(PausingAnimationTest, OneStepEndsARunAtEveryExpiry) {
  const RoomAnimation& b = A(1);
  std::vector<bool> running;
  for (int i = 0; i < 6; ++i) {
    Ctrl().OnTimerTick(kTimerTick);
    running.push_back(b.running);
  }
  // Pause 100 (2 ticks), then the single step expires at once: new pause.
  EXPECT_EQ(running, (std::vector<bool>{false, true, false, false, true, false}));
}

class BrokenAnimationTest : public AnimationTest {
 protected:
  BrokenAnimationTest() {
    names = "Empty, Fine";
    animations = Animation("Empty", "", 0, 0, true) + Animation("Fine", "0, 100, 1, 100", 0, 0, false);
  }
};

TEST_F(BrokenAnimationTest, WithoutStepsSkippedAndSuspensionStopsAll) {
  const RoomAnimation& empty = A(0);
  const RoomAnimation& fine = A(1);
  ASSERT_TRUE(empty.steps.empty());
  ASSERT_NE(empty.sound, nullptr);
  Ctrl().OnTimerTick(kTimerTick);
  EXPECT_EQ(empty.elapsed, 0);
  EXPECT_EQ(SoundOps(empty.sound.get(), "play"), 0);
  EXPECT_EQ(fine.elapsed, 50);

  Send(zel::LobbyMsgSuspend, 1);
  Ctrl().OnTimerTick(kTimerTick);
  EXPECT_EQ(fine.elapsed, 50);
}

// States no script produces: a step index past the steps, and a pause that
// never ends with its counter near the 32-bit end.
TEST(AnimationClock, StrayStepIsMendedAndAnEndlessPauseSaturates) {
  std::vector<RoomAnimation> animations(2);
  RoomAnimation& astray = animations[0];
  astray.steps = {{0, 100}, {1, 100}};
  astray.step = 7;
  RoomAnimation& endless = animations[1];
  endless.steps = {{0, 100}};
  endless.minDelay = INT32_MAX;
  endless.maxDelay = INT32_MIN;
  endless.delay = INT32_MAX;
  endless.elapsed = INT32_MAX - 10;
  zel::room::AdvanceAnimations(animations, true);
  EXPECT_EQ(astray.step, 0);
  EXPECT_EQ(endless.elapsed, INT32_MAX);
}

}  // namespace
}  // namespace zel::test
