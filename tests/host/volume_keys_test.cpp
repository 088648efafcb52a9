// F5-F10 set each kind of sound's volume at the card, 3 dB a press, and say so.
#include "host/sdl/volume_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/gysound/wav_builder.h"

namespace {

// Checks the volume keys against a memory card, first by the volumes stored for each kind and then
// by the samples it mixes. The table test sets the starting volumes, sends the key presses through
// ApplyVolumeKey and compares Read's snapshot and the last note with the expected ones. Volumes
// run from -100, which is reported as off, to 0, which is full.
struct Volumes {
  double music = 0, ambient = 0, effects = 0;
};

Volumes Read(const CSoundCard& card) {
  return {card.GetKindVolume(SoundKind::kMusic), card.GetKindVolume(SoundKind::kAmbient),
          card.GetKindVolume(SoundKind::kEffect)};
}

// Steps are clamped at both ends: -98 - 3 would be -101 and stops at -100, noted as "off", and -1
// + 3 would be 2 and stops at 0, noted as "+0 dB". From off, one press up gives -97.
TEST(VolumeKeys, EachPairStepsItsOwnKindBetweenOffAndFull) {
  struct Case {
    const char* what;
    Volumes start;
    std::vector<SDL_Keycode> keys;
    Volumes expected;
    // The note returned by the final press; earlier ones are only checked for being there.
    const char* lastNote;
  };
  const Case cases[] = {
      {"music down", {}, {SDLK_F5}, {-3, 0, 0}, "Music -3 dB"},
      {"music down and up", {}, {SDLK_F5, SDLK_F5, SDLK_F6}, {-3, 0, 0}, "Music -3 dB"},
      {"ambience down", {-6, 0, 0}, {SDLK_F7, SDLK_F7}, {-6, -6, 0}, "Ambience -6 dB"},
      {"ambience up from the option", {0, -12, 0}, {SDLK_F8}, {0, -9, 0}, "Ambience -9 dB"},
      {"effects down", {0, 0, -10}, {SDLK_F9}, {0, 0, -13}, "Effects -13 dB"},
      {"effects up", {0, 0, -10}, {SDLK_F10}, {0, 0, -7}, "Effects -7 dB"},
      {"never above full", {0, -1, 0}, {SDLK_F8, SDLK_F8}, {0, 0, 0}, "Ambience +0 dB"},
      {"down to off", {-98, 0, 0}, {SDLK_F5}, {-100, 0, 0}, "Music off"},
      {"off stays off", {-100, 0, 0}, {SDLK_F5}, {-100, 0, 0}, "Music off"},
      {"up from off", {0, 0, -100}, {SDLK_F10}, {0, 0, -97}, "Effects -97 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMemorySoundCard card;
    card.SetKindVolume(SoundKind::kMusic, c.start.music);
    card.SetKindVolume(SoundKind::kAmbient, c.start.ambient);
    card.SetKindVolume(SoundKind::kEffect, c.start.effects);
    std::string note;
    for (SDL_Keycode key : c.keys) {
      EXPECT_TRUE(zel::host::IsVolumeKey(key));
      const std::optional<std::string> said = zel::host::ApplyVolumeKey(key, card);
      // An ASSERT, because the next line dereferences the optional and must not run when it is
      // empty.
      ASSERT_TRUE(said.has_value());
      note = *said;
    }
    const Volumes now = Read(card);
    EXPECT_EQ(now.music, c.expected.music);
    EXPECT_EQ(now.ambient, c.expected.ambient);
    EXPECT_EQ(now.effects, c.expected.effects);
    EXPECT_EQ(note, c.lastNote);
  }
}

// F4 and F11 sit just outside the handled range. Music starts at -6, away from both ends, so a
// step in either direction would show.
TEST(VolumeKeys, OtherKeysLeaveTheCardAlone) {
  CMemorySoundCard card;
  card.SetKindVolume(SoundKind::kMusic, -6);
  for (SDL_Keycode key : {SDLK_F4, SDLK_F11, SDLK_m, SDLK_s, SDLK_F2, SDLK_5}) {
    EXPECT_FALSE(zel::host::IsVolumeKey(key)) << key;
    EXPECT_EQ(zel::host::ApplyVolumeKey(key, card), std::nullopt) << key;
  }
  const Volumes now = Read(card);
  EXPECT_EQ(now.music, -6);
  EXPECT_EQ(now.ambient, 0);
  EXPECT_EQ(now.effects, 0);
}

// The keys act on what the card mixes: a looping music sound comes out 6 dB
// lower after two presses of F5, while an effect beside it keeps its level.
TEST(VolumeKeys, TheCardMixesAtTheNewGain) {
  zel::test::TempDir dir;
  zel::test::WavParts parts;
  parts.sampleRate = 44100;
  // Each sample has the same value, so the result doesn't depend on where in the loop a render
  // starts. 16384 / 32768 is the 0.5 expected below.
  parts.data = zel::test::Mono16(400, [](int) { return 16384; });  // 0.5
  const std::string file = dir.Write("dc.wav", zel::test::BuildWav(parts));
  CMemorySoundCard card(44100);
  CStaticSound music(&card);
  ASSERT_TRUE(music.Create(file.c_str(), 2, true));
  music.SetKind(SoundKind::kMusic);
  music.Play();
  card.Render(20);
  const float before = card.Output().at(20);
  zel::host::ApplyVolumeKey(SDLK_F5, card);
  zel::host::ApplyVolumeKey(SDLK_F5, card);
  zel::host::ApplyVolumeKey(SDLK_F9, card);  // effects: not this sound's kind
  // Index 20 below has to come from the second render, not from what the first one left in the
  // output.
  card.ClearOutput();
  card.Render(20);
  EXPECT_NEAR(before, 0.5, 1e-5);
  // -6 dB is a factor of about 0.501, so about 0.251 is expected. Had the F9 press also reached
  // this sound, -9 dB would give about 0.177.
  EXPECT_NEAR(card.Output().at(20), 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-5);
}

}  // namespace
