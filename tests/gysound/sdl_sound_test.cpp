#include "host/sdl/sdl_sound_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/gysound/wav_builder.h"

namespace {

TEST(SdlSoundCard, WithoutAUsableDriverOpenFailsCleanly) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(CSdlSoundCard::Open(44100), nullptr);
}

// SDL's dummy driver consumes audio in real time without a device: the
// callback mixes on SDL's thread while this thread drives the sound.
TEST(SdlSoundCard, MixesOnItsOwnThreadUntilTheSoundEnds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto card = CSdlSoundCard::Open(44100);
  ASSERT_NE(card, nullptr);
  zel::test::TempDir dir;
  zel::test::WavParts p;
  p.sampleRate = 22050;
  p.data = zel::test::Mono16(2205, [](int i) { return i * 7; });  // 0.1 s
  const std::string file = dir.Write("beep.wav", zel::test::BuildWav(p));
  CStaticSound once(card.get());
  CMixerSound looped(card.get());
  ASSERT_TRUE(once.Create(file.c_str(), 2, false));
  ASSERT_TRUE(looped.Create(file.c_str(), 2, true));
  once.Play();
  looped.Play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (once.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
    looped.SetVolume(-10);  // lobby-side calls racing the callback
    looped.SetPan(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_TRUE(looped.IsPlaying());
  looped.Stop();
  EXPECT_FALSE(looped.IsPlaying());
}

}  // namespace
