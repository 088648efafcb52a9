/*
 * Builds small WAV files, plays them through a decoded sound (CStaticSound) and a streamed one
 * (CMixerSound), and checks the exact samples that reach a memory sound card. A test writes a file
 * to a temporary folder, opens it with Create, calls Play, and then Render advances the card by a
 * number of frames; nothing is heard in between, so time is counted in frames and not by a clock.
 * The card appends what it renders to one stereo float buffer until ClearOutput, which is why the
 * expected positions add up over several Render calls. The SoundTest cases run once for each of
 * the two classes, while the SoundStreaming cases hold both to the same output or cut a file under
 * the streamed one. The last part checks the error text and the log line of refused files.
 */
#include "platform/gysound/gysound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "tests/gysound/wav_builder.h"

using zel::CMemorySoundCard;
using zel::CMixerSound;
using zel::CSound;
using zel::CSoundCard;
using zel::CStaticSound;
using zel::SoundKind;
using zel::SoundObserver;

namespace {

using zel::test::BuildWav;
using zel::test::Mono16;
using zel::test::TempDir;
using zel::test::WavParts;

enum class Kind { Static, Mixer };

// The only place that turns the test parameter into a class. The tests then work through the
// CSound interface, so both classes must meet the same expectations.
std::unique_ptr<CSound> MakeSound(CSoundCard* card, Kind kind) {
  if (kind == Kind::Static) return std::make_unique<CStaticSound>(card);
  return std::make_unique<CMixerSound>(card);
}

std::string KindName(const testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Static ? "Static" : "Mixer";
}

// Frame i of a 16-bit ramp: distinct, non-zero values so positions can be read back.
int Ramp(int i) { return 100 + (i % 3000) * 10; }
// The sample as the card should output it: 16-bit values are divided by 32768, so Ramp(0) = 100
// becomes about 0.00305. The ramp peaks at 100 + 2999 * 10 = 30090, which still fits 16 bits, and
// it starts over every 3000 frames.
float RampValue(int i) { return static_cast<float>(Ramp(i)) / 32768.0f; }

class SoundTest : public testing::TestWithParam<Kind> {
 protected:
  // Writing the same name again replaces the file, so a test that loops over cases can reuse one
  // name.
  std::string WriteMono(const std::string& name, int frames, int rate, const std::function<int(int)>& f) {
    WavParts p;
    p.sampleRate = rate;
    p.data = Mono16(frames, f);
    return dir_.Write(name, BuildWav(p));
  }
  // A failed Create is reported but does not end the test, and the sound is returned either way.
  // Tests that expect a refusal call MakeSound and Create themselves.
  std::unique_ptr<CSound> Open(const std::string& file, bool loop) {
    auto sound = MakeSound(&card_, GetParam());
    EXPECT_TRUE(sound->Create(file.c_str(), 2, loop)) << file;
    return sound;
  }
  // The output is interleaved, left then right: frame 3 is at indices 6 and 7. at() throws for a
  // frame that was not rendered yet, so a wrong index cannot pass unnoticed.
  float Left(std::size_t frame) const { return card_.Output().at(2 * frame); }
  float Right(std::size_t frame) const { return card_.Output().at(2 * frame + 1); }
  std::size_t Frames() const { return card_.Output().size() / 2; }

  TempDir dir_;
  CMemorySoundCard card_{44100};
};

TEST_P(SoundTest, VolumeAndPanReachTheOutputAsDecibelGainAndBalance) {
  struct Case {
    double volume, pan, left, right;
  };
  // Decibels become a factor of 10^(dB / 20): -6 dB is about 0.501 and -20 dB is 0.1.
  const double g6 = std::pow(10.0, -6.0 / 20.0);
  const double g20 = std::pow(10.0, -20.0 / 20.0);
  // Pan only turns down the side it moves away from: 50 halves the left and leaves the right at
  // full level. Values past 100 act like 100, volumes of -100 dB and below count as silence, and
  // so does NaN. In the combined case, volume -20 with pan -50 gives 0.1 on the left and 0.05 on
  // the right.
  const Case cases[] = {
      {0.0, 0.0, 1.0, 1.0},           {-6.0, 0.0, g6, g6},     {-20.0, 0.0, g20, g20}, {-100.0, 0.0, 0.0, 0.0},
      {-150.0, 0.0, 0.0, 0.0},        {0.0, -100.0, 1.0, 0.0}, {0.0, 100.0, 0.0, 1.0}, {0.0, 50.0, 0.5, 1.0},
      {-20.0, -50.0, g20, g20 * 0.5}, {0.0, 250.0, 0.0, 1.0},  {NAN, 0.0, 0.0, 0.0},
  };
  const std::string file = WriteMono("dc.wav", 400, 44100, [](int) { return 16384; });  // 0.5
  for (const Case& c : cases) {
    card_.ClearOutput();
    // The sound lives for one case only. Its destruction takes it out of the mix, so it cannot add
    // to the next case's output.
    auto sound = Open(file, false);
    sound->SetVolume(c.volume);
    sound->SetPan(c.pan);
    sound->Play();
    card_.Render(100);
    for (std::size_t i = 0; i < 100; i += 33) {
      EXPECT_NEAR(Left(i), 0.5 * c.left, 1e-5) << "volume " << c.volume << " pan " << c.pan;
      EXPECT_NEAR(Right(i), 0.5 * c.right, 1e-5) << "volume " << c.volume << " pan " << c.pan;
    }
  }
}

TEST_P(SoundTest, VolumeChangeWhilePlayingAppliesToTheNextFrames) {
  auto sound = Open(WriteMono("dc.wav", 400, 44100, [](int) { return 16384; }), false);
  sound->Play();
  card_.Render(10);
  sound->SetVolume(-20.0);
  card_.Render(10);
  // Frame 5 belongs to the first Render and frame 15 to the second, so they show the level before
  // and after the change: 0.5, then 0.5 * 0.1 = 0.05.
  EXPECT_NEAR(Left(5), 0.5, 1e-6);
  EXPECT_NEAR(Left(15), 0.05, 1e-6);
}

TEST_P(SoundTest, KindVolumesApplyAtTheCardOnTopOfEachSoundsOwn) {
  const std::string file = WriteMono("dc.wav", 400, 44100, [](int) { return 16384; });  // 0.5
  auto music = Open(file, true);
  music->SetKind(SoundKind::Music);
  auto effect = Open(file, true);  // an effect, as every sound starts
  effect->SetVolume(-6.0);
  music->Play();
  effect->Play();
  const double g6 = std::pow(10.0, -6.0 / 20.0);
  struct Case {
    double musicDb, effectDb, expected;
  };
  // Each sum is music plus effect, and the effect carries its own -6 dB throughout. With both
  // kinds at 0 dB that is 0.5 + 0.5 * 0.501 = 0.751; with music at -6 dB as well it is 0.501. A
  // kind volume of +12 dB gives the same result as 0 dB.
  const Case cases[] = {
      {0, 0, 0.5 + 0.5 * g6}, {-6, 0, 0.5 * g6 + 0.5 * g6}, {0, -100, 0.5},
      {-100, -100, 0.0},      {12, 0, 0.5 + 0.5 * g6},  // the card never amplifies
      {NAN, 0, 0.5 * g6},                               // NaN is silence
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    card_.SetKindVolume(SoundKind::Music, c.musicDb);
    card_.SetKindVolume(SoundKind::Effect, c.effectDb);
    card_.Render(20);
    EXPECT_NEAR(Left(10), c.expected, 1e-5) << c.musicDb << " " << c.effectDb;
    EXPECT_NEAR(Right(10), c.expected, 1e-5) << c.musicDb << " " << c.effectDb;
  }
  // Ambience was never touched; a kind set after Create applies at once, and a
  // new Create keeps it.
  EXPECT_EQ(card_.GetKindVolume(SoundKind::Ambient), 0.0);
  // Music is now silent, so the first sound can only be heard if the card really treats it as
  // Ambient. The expected sum below is that sound at full level plus the effect, which has kept
  // playing.
  card_.SetKindVolume(SoundKind::Music, -100);
  card_.SetKindVolume(SoundKind::Effect, 0);
  music->SetKind(SoundKind::Ambient);
  EXPECT_TRUE(music->Create(file.c_str(), 2, true));
  music->Play();
  card_.ClearOutput();
  card_.Render(20);
  EXPECT_EQ(music->GetKind(), SoundKind::Ambient);
  EXPECT_NEAR(Left(10), 0.5 + 0.5 * g6, 1e-5);
}

TEST_P(SoundTest, OneShotPlaysToItsEndThenStopsPlaying) {
  auto sound = Open(WriteMono("ramp.wav", 1000, 44100, Ramp), false);
  EXPECT_FALSE(sound->IsPlaying());  // before Play
  sound->Play();
  EXPECT_TRUE(sound->IsPlaying());
  card_.Render(600);
  EXPECT_TRUE(sound->IsPlaying());
  // Only 400 of these 900 frames are left in the sound. The other 500, output frames 1000 to 1499,
  // must be silence.
  card_.Render(900);
  EXPECT_FALSE(sound->IsPlaying());
  // 599 and 600 lie on either side of the border between the two Render calls, where a frame could
  // be lost or repeated; 999 is the last frame of the file.
  for (int i : {0, 1, 599, 600, 999}) EXPECT_FLOAT_EQ(Left(i), RampValue(i)) << i;
  for (int i : {1000, 1200, 1499}) EXPECT_EQ(Left(i), 0.0f) << i;
  // Play at the end plays nothing; after Rewind it plays from the start again.
  sound->Play();
  // 1500 frames were rendered so far, so this call fills 1500 to 1509 and the one after Rewind
  // starts at 1510.
  card_.Render(10);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(Left(1505), 0.0f);
  sound->Rewind();
  sound->Play();
  card_.Render(10);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_FLOAT_EQ(Left(1510), RampValue(0));
}

// A file whose data chunk is empty is a valid sound of no frames: it plays
// silence and ends at once, looping or not (a fuzzed file found the empty case).
TEST_P(SoundTest, EmptyDataChunkPlaysSilenceAndEnds) {
  // The data is left empty on purpose. Looping is the delicate case: going back to the start of a
  // sound without frames never yields one, so the sound has to end instead of wrapping.
  WavParts p;
  const std::string file = dir_.Write("empty.wav", BuildWav(p));
  for (bool loop : {false, true}) {
    auto sound = Open(file, loop);
    sound->Play();
    card_.Render(64);
    EXPECT_FALSE(sound->IsPlaying()) << loop;
  }
  // The output was not cleared between the two runs, so this covers the looping and the one-shot
  // sound together.
  for (std::size_t i = 0; i < Frames(); ++i) ASSERT_EQ(Left(i), 0.0f) << i;
}

TEST_P(SoundTest, LoopingSoundWrapsAndKeepsPlaying) {
  // 5000 frames spans a streamed block boundary; 12000 rendered wraps twice.
  auto sound = Open(WriteMono("loop.wav", 5000, 44100, Ramp), true);
  sound->Play();
  card_.Render(12000);
  EXPECT_TRUE(sound->IsPlaying());
  // The pairs 4095/4096 and 4999/5000 straddle the block boundary and the wrap. The wrap is
  // visible in the values: frame 4999 holds 20090, and frame 5000 must drop back to 100 where an
  // unbroken ramp would give 20100.
  for (int i : {0, 4095, 4096, 4999, 5000, 5001, 9999, 10000, 11999}) {
    EXPECT_FLOAT_EQ(Left(i), RampValue(i % 5000)) << i;
  }
}

TEST_P(SoundTest, StopHaltsWherePlayResumesAndRewindReturnsToTheStart) {
  // Output frames in this test: 0 to 299 play, 300 to 499 are stopped, 500 to 799 continue with
  // source frames 300 to 599, 800 to 809 follow the rewind, 810 to 819 are stopped again, and 820
  // onwards starts from source frame 0.
  auto sound = Open(WriteMono("ramp.wav", 2000, 44100, Ramp), false);
  sound->Play();
  card_.Render(300);
  sound->Stop();
  EXPECT_FALSE(sound->IsPlaying());
  card_.Render(200);
  sound->Play();
  card_.Render(300);
  EXPECT_FLOAT_EQ(Left(299), RampValue(299));
  EXPECT_EQ(Left(300), 0.0f);
  EXPECT_EQ(Left(499), 0.0f);
  EXPECT_FLOAT_EQ(Left(500), RampValue(300));  // resumed where it stood
  EXPECT_FLOAT_EQ(Left(799), RampValue(599));

  sound->Rewind();  // while playing
  card_.Render(10);
  EXPECT_FLOAT_EQ(Left(800), RampValue(0));

  sound->Stop();
  sound->Rewind();  // while stopped: takes effect, sound stays stopped
  card_.Render(10);
  EXPECT_EQ(Left(815), 0.0f);
  sound->Play();
  card_.Render(10);
  EXPECT_FLOAT_EQ(Left(820), RampValue(0));
}

TEST_P(SoundTest, ResamplingGivesTheLengthAtTheCardRate) {
  struct Case {
    int rate, frames, channels, bits;
    std::size_t expected;
  };
  // The expected length is frames * 44100 / rate in whole frames. For the last case 3 * 44100 /
  // 8000 = 16.54, so 16 frames are heard.
  const Case cases[] = {
      {22050, 22050, 1, 16, 44100},  // 1 s at half rate
      {11025, 11025, 2, 8, 44100},   // 1 s, 8-bit stereo
      {48000, 48000, 1, 16, 44100},  // downsampled
      {8000, 3, 1, 16, 16},          // 3 * 44100 / 8000, rounded down
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    WavParts p;
    p.sampleRate = c.rate;
    p.channels = c.channels;
    p.bits = c.bits;
    const std::size_t bytes = static_cast<std::size_t>(c.frames * c.channels * c.bits / 8);
    // An 8-bit 192 is 0.5, and two bytes of 0x40 make a 16-bit sample of about 0.502. With no
    // silent sample in the source, the first zero in the output marks the end of the sound.
    p.data.assign(bytes, c.bits == 8 ? 192 : 0x40);  // non-zero throughout
    auto sound = Open(dir_.Write("r.wav", BuildWav(p)), false);
    sound->Play();
    // The 50 extra frames run past the end, so that the sound can stop and the frame after its
    // last one can be read.
    card_.Render(static_cast<int>(c.expected) + 50);
    EXPECT_FALSE(sound->IsPlaying()) << c.rate;
    EXPECT_NE(Left(c.expected - 1), 0.0f) << c.rate;
    EXPECT_NE(Right(c.expected - 1), 0.0f) << c.rate;
    EXPECT_EQ(Left(c.expected), 0.0f) << c.rate;
  }
}

// Resampling is band-limited: a tone the card can play comes through at its
// own frequency and level, and one above the card's Nyquist frequency is
// removed instead of folding back as an alias (as interpolating between
// neighbouring frames lets it do).
TEST_P(SoundTest, ResamplingKeepsTonesTheCardCanPlayAndRemovesTheOthers) {
  struct Case {
    int rate;
    double hz;
    double expectedRms;  // relative to the source tone's
  };
  // In the last case the 30000 Hz tone would fold back to 44100 - 30000 = 14100 Hz if it were not
  // filtered out, and the RMS would show it.
  const Case cases[] = {
      {22050, 1000.0, 1.0},   // up by 2
      {32000, 3000.0, 1.0},   // up by an odd ratio
      {48000, 5000.0, 1.0},   // down
      {96000, 30000.0, 0.0},  // down, the tone above 22050 Hz must go
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    const int frames = c.rate / 5;  // 0.2 s
    // One formula serves as source and as reference: the file samples it at i / rate, the check at
    // i / 44100.
    auto tone = [&](double t) { return 0.5 * std::sin(2 * std::numbers::pi * c.hz * t); };
    auto sound = Open(WriteMono("tone.wav", frames, c.rate,
                                [&](int i) { return static_cast<int>(std::lround(tone(i / double(c.rate)) * 32767)); }),
                      false);
    sound->Play();
    card_.Render(44100 / 5);
    // Away from the edges, where the filter sees silence before and after.
    double sumSquares = 0, worst = 0;
    const int from = 500, to = 44100 / 5 - 500;
    for (int i = from; i < to; ++i) {
      sumSquares += Left(i) * Left(i);
      // The RMS tells only the level. Comparing frame by frame with the ideal tone also catches a
      // delay or a distortion that leaves the level unchanged.
      if (c.expectedRms > 0) worst = std::max(worst, std::fabs(Left(i) - tone(i / 44100.0)));
    }
    // Divided by the RMS of a sine of amplitude 0.5, about 0.354, so that a tone passed unchanged
    // gives 1.
    const double rms = std::sqrt(sumSquares / (to - from)) / (0.5 / std::sqrt(2.0));
    EXPECT_NEAR(rms, c.expectedRms, 0.01) << c.rate << " Hz source, " << c.hz << " Hz tone";
    if (c.expectedRms > 0) {
      EXPECT_LT(worst, 2e-3) << c.rate << " Hz source, " << c.hz << " Hz tone";
    }
  }
}

// Variants refused before the decoder changed: more than two channels and
// samples of 24 and 32 bits now play.
TEST_P(SoundTest, DecodesWiderSamplesAndMoreChannels) {
  struct Case {
    const char* name;
    int channels, bits;
    std::vector<std::uint8_t> frame;  // one frame, repeated
    float left, right;
  };
  // Samples are little-endian and signed: 00 00 C0 is -4194304, and divided by 8388608 that is
  // -0.5. In the three-channel case left is 0.25, right 0.125 and centre 0.5, which gives about
  // 0.354 and 0.280. The division by 1.7071 keeps a side within full scale even when its own
  // channel and the centre are both at their peak.
  const Case cases[] = {
      {"24-bit mono", 1, 24, {0x00, 0x00, 0xC0}, -0.5f, -0.5f},
      {"24-bit stereo", 2, 24, {0x00, 0x00, 0x20, 0x01, 0x00, 0x80}, 0.25f, -1.0f + 1.0f / 8388608},
      {"32-bit mono", 1, 32, {0x00, 0x00, 0x00, 0x40}, 0.5f, 0.5f},
      // Front left, front right, centre: the centre at -3 dB on both sides,
      // then each side scaled by 1 / (1 + 0.7071).
      {"3 channels",
       3,
       16,
       {0x00, 0x20, 0x00, 0x10, 0x00, 0x40},
       (0.25f + 0.70710678f * 0.5f) / 1.70710678f,
       (0.125f + 0.70710678f * 0.5f) / 1.70710678f},
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    WavParts p;
    p.channels = c.channels;
    p.bits = c.bits;
    for (int i = 0; i < 50; ++i) p.data.insert(p.data.end(), c.frame.begin(), c.frame.end());
    auto sound = Open(dir_.Write("w.wav", BuildWav(p)), false);
    sound->Play();
    card_.Render(60);
    EXPECT_NEAR(Left(3), c.left, 1e-6) << c.name;
    EXPECT_NEAR(Right(3), c.right, 1e-6) << c.name;
    // Frame 49 is the last and frame 50 must be silent. A decoder that took the wrong number of
    // bytes per frame would end too early or too late.
    EXPECT_NEAR(Left(49), c.left, 1e-6) << c.name;
    EXPECT_EQ(Left(50), 0.0f) << c.name;
  }
}

TEST_P(SoundTest, DecodesEightAndSixteenBitMonoAndStereo) {
  struct Case {
    int channels, bits;
    std::vector<std::uint8_t> frame;  // one frame, repeated
    float left, right;
  };
  // 8-bit samples are unsigned around 128: 192 gives (192 - 128) / 128 = 0.5 and 64 gives -0.5.
  // 16-bit samples are signed, so 00 C0 is -16384, or -0.5. Mono goes to both sides at full level.
  const Case cases[] = {
      {1, 8, {192}, 0.5f, 0.5f},
      {2, 8, {64, 255}, -0.5f, 127.0f / 128.0f},
      {1, 16, {0x00, 0xC0}, -0.5f, -0.5f},
      {2, 16, {0x00, 0x20, 0x00, 0x80}, 0.25f, -1.0f},
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    WavParts p;
    p.channels = c.channels;
    p.bits = c.bits;
    for (int i = 0; i < 50; ++i) p.data.insert(p.data.end(), c.frame.begin(), c.frame.end());
    auto sound = Open(dir_.Write("f.wav", BuildWav(p)), false);
    sound->Play();
    card_.Render(10);
    EXPECT_FLOAT_EQ(Left(3), c.left) << c.channels << "ch " << c.bits << " bit";
    EXPECT_FLOAT_EQ(Right(3), c.right) << c.channels << "ch " << c.bits << " bit";
  }
}

TEST_P(SoundTest, SoundsMixBySummation) {
  auto a = Open(WriteMono("a.wav", 100, 44100, [](int) { return 8192; }), false);   // 0.25
  auto b = Open(WriteMono("b.wav", 100, 44100, [](int) { return -4096; }), false);  // -0.125
  // Panned fully right, b is absent from the left side, which stays at 0.25. The right side is
  // 0.25 - 0.125 = 0.125.
  b->SetPan(100);
  a->Play();
  b->Play();
  card_.Render(20);
  EXPECT_FLOAT_EQ(Left(5), 0.25f);
  EXPECT_FLOAT_EQ(Right(5), 0.125f);
  // Deleted while still playing. Frame 25 lies in the Render after that, where only a is left.
  b.reset();  // a deleted sound leaves the mix
  card_.Render(20);
  EXPECT_FLOAT_EQ(Right(25), 0.25f);
}

TEST_P(SoundTest, ChunkLayoutsThatAreValid) {
  struct Case {
    const char* name;
    WavParts parts;
  };
  std::vector<Case> cases;
  auto base = [] {
    WavParts p;
    p.data = Mono16(64, [](int) { return 16384; });
    return p;
  };
  {
    Case c{"odd-sized unknown chunk before fmt", base()};
    // The length is given because the text contains zero bytes. The chunk has 3 bytes of data and
    // one of padding that its size does not count; a reader that forgets the padding looks for the
    // next chunk one byte too early.
    c.parts.chunksBeforeFmt = std::string(
        "LIST\x03\x00\x00\x00"
        "abc\0",
        12);
    cases.push_back(c);
  }
  {
    Case c{"data before fmt", base()};
    c.parts.dataBeforeFmt = true;
    cases.push_back(c);
  }
  {
    Case c{"odd data length (padded)", base()};
    c.parts.bits = 8;
    // 63 one-byte frames make the odd length, and 192 is again 0.5, so the common check below
    // holds for this case too.
    c.parts.data.assign(63, 192);
    cases.push_back(c);
  }
  {
    Case c{"trailing bytes after RIFF", base()};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    card_.ClearOutput();
    std::string bytes = BuildWav(c.parts);
    // These bytes are added after building, so the size in the RIFF header does not include them.
    if (std::string(c.name) == "trailing bytes after RIFF") bytes += "junkjunk";
    auto sound = MakeSound(&card_, GetParam());
    ASSERT_TRUE(sound->Create(dir_.Write("ok.wav", bytes).c_str(), 2, false)) << c.name;
    sound->Play();
    card_.Render(4);
    EXPECT_FLOAT_EQ(Left(1), 0.5f) << c.name;
  }
  // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
  {
    // The body is written field by field: the usual 16 bytes, then the extension size of 22, which
    // covers 2 bytes of valid bits, 4 of channel mask and 16 of sub-format, 40 bytes in all.
    std::string fmtBody;
    zel::test::PutU16(fmtBody, 0xFFFE);
    zel::test::PutU16(fmtBody, 1);
    zel::test::PutU32(fmtBody, 44100);
    zel::test::PutU32(fmtBody, 88200);
    zel::test::PutU16(fmtBody, 2);
    zel::test::PutU16(fmtBody, 16);
    zel::test::PutU16(fmtBody, 22);
    zel::test::PutU16(fmtBody, 16);
    zel::test::PutU32(fmtBody, 4);
    const unsigned char guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmtBody.append(reinterpret_cast<const char*>(guid), 16);
    WavParts p = base();
    // The builder's own format chunk is switched off; the handwritten one takes its place through
    // chunksBeforeFmt, so the file has just one.
    p.writeFmt = false;
    std::string chunk = "fmt ";
    zel::test::PutU32(chunk, static_cast<std::uint32_t>(fmtBody.size()));
    p.chunksBeforeFmt = chunk + fmtBody;
    card_.ClearOutput();
    auto sound = MakeSound(&card_, GetParam());
    ASSERT_TRUE(sound->Create(dir_.Write("ext.wav", BuildWav(p)).c_str(), 2, false));
    sound->Play();
    card_.Render(4);
    EXPECT_FLOAT_EQ(Left(1), 0.5f);
  }
}

TEST_P(SoundTest, BrokenFilesFailCreateAndStaySilent) {
  struct Case {
    const char* name;
    std::string bytes;  // empty name of file: see below
  };
  auto good = [] {
    WavParts p;
    p.data = Mono16(500, [](int) { return 16384; });
    return p;
  };
  // Each case starts from a fresh good file and applies its own change, so a refusal can be traced
  // to that change.
  auto with = [&](auto change) {
    WavParts p = good();
    change(p);
    return BuildWav(p);
  };
  const std::string whole = BuildWav(good());
  const Case cases[] = {
      {"empty file", ""},
      {"not RIFF", "RIFX" + whole.substr(4)},
      {"not WAVE", whole.substr(0, 8) + "AVI " + whole.substr(12)},
      {"cut in the header", whole.substr(0, 20)},
      {"RF64 without its size chunk", "RF64" + whole.substr(4)},
      {"fmt size past the end", with([](WavParts& p) { p.fmtSizeOverride = 0x7FFFFFFF; })},
      {"fmt size below 16", with([](WavParts& p) { p.fmtSizeOverride = 12; })},
      {"float format tag", with([](WavParts& p) { p.formatTag = 3; })},
      {"ADPCM format tag", with([](WavParts& p) { p.formatTag = 2; })},
      {"0 channels", with([](WavParts& p) {
         // The block align is given a plausible value, so that the channel count is the field that
         // is wrong here.
         p.channels = 0;
         p.blockAlign = 2;
       })},
      {"block align lies", with([](WavParts& p) { p.blockAlign = 7; })},
      {"24-bit, block align of 16-bit", with([](WavParts& p) {
         // A 24-bit mono frame takes 3 bytes, so a block align of 2 contradicts the sample size.
         p.bits = 24;
         p.blockAlign = 2;
       })},
      {"float of 16 bits", with([](WavParts& p) {
         p.formatTag = 3;
         p.bits = 16;
       })},
      {"65 channels", with([](WavParts& p) { p.channels = 65; })},
      {"block align 0", with([](WavParts& p) { p.blockAlign = 0; })},
      {"sample rate 0", with([](WavParts& p) { p.sampleRate = 0; })},
      {"no fmt chunk", with([](WavParts& p) { p.writeFmt = false; })},
      {"no data chunk", with([](WavParts& p) { p.writeData = false; })},
  };
  for (const Case& c : cases) {
    card_.ClearOutput();
    auto sound = MakeSound(&card_, GetParam());
    EXPECT_FALSE(sound->Create(dir_.Write("bad.wav", c.bytes).c_str(), 2, true)) << c.name;
    // After the refusal the sound is used as a caller that ignores the result would use it. It
    // must accept these calls, never report playing and add nothing to the output.
    sound->SetVolume(0);
    sound->Play();
    sound->Rewind();
    card_.Render(600);
    EXPECT_FALSE(sound->IsPlaying()) << c.name;
    for (float v : card_.Output()) ASSERT_EQ(v, 0.0f) << c.name;
  }
  // A missing file, a directory and an empty path: none of them can be read as a sound file.
  for (const std::string& path : {dir_.Path() + "/missing.wav", dir_.Path(), std::string()}) {
    auto sound = MakeSound(&card_, GetParam());
    EXPECT_FALSE(sound->Create(path.c_str(), 2, false)) << path;
    sound->Play();
    EXPECT_FALSE(sound->IsPlaying());
  }
  auto sound = MakeSound(&card_, GetParam());
  EXPECT_FALSE(sound->Create(nullptr, 2, false));
}

TEST_P(SoundTest, FailedCreateAfterAGoodOneSilencesTheSound) {
  auto sound = Open(WriteMono("ok.wav", 500, 44100, Ramp), true);
  // The sound is looping and already playing when the second Create fails, so the old file would
  // go on for ever if Create left it in place.
  sound->Play();
  EXPECT_FALSE(sound->Create((dir_.Path() + "/missing.wav").c_str(), 2, true));
  card_.Render(50);
  EXPECT_FALSE(sound->IsPlaying());
  for (float v : card_.Output()) ASSERT_EQ(v, 0.0f);
}

TEST_P(SoundTest, SoundWithoutACardOrOutlivingItsCardIsHarmless) {
  const std::string file = WriteMono("ok.wav", 100, 44100, Ramp);
  auto orphan = MakeSound(nullptr, GetParam());
  EXPECT_FALSE(orphan->Create(file.c_str(), 2, false));
  orphan->Play();
  orphan->SetVolume(-3);
  EXPECT_FALSE(orphan->IsPlaying());

  // A card of its own, so that it can be destroyed while the sound is still playing. Stop, SetPan
  // and the destructor then have to manage without it.
  auto card = std::make_unique<CMemorySoundCard>(44100);
  auto sound = MakeSound(card.get(), GetParam());
  ASSERT_TRUE(sound->Create(file.c_str(), 2, false));
  sound->Play();
  card.reset();
  sound->Stop();
  sound->SetPan(10);
  sound.reset();
}

TEST_P(SoundTest, ObserverSeesEveryCallWithItsValue) {
  struct Recorder : SoundObserver {
    std::vector<std::string> calls;
    void OnSoundCall(const CSound& sound, const char* op, double value) override {
      // A call is recorded as operation, value cut to a whole number, and bare file name, since
      // the temporary folder differs from run to run.
      calls.push_back(std::string(op) + " " + std::to_string(static_cast<int>(value)) + " " +
                      std::filesystem::path(sound.GetFile()).filename().string());
    }
  } recorder;
  card_.SetObserver(&recorder);
  EXPECT_EQ(card_.GetObserver(), &recorder);
  const std::string file = WriteMono("obs.wav", 100, 44100, Ramp);
  auto sound = MakeSound(&card_, GetParam());
  sound->Create(file.c_str(), 2, true);
  sound->Create((dir_.Path() + "/none.wav").c_str(), 2, true);
  sound->SetVolume(-20);
  sound->SetPan(-30);
  sound->Play();
  sound->Stop();
  sound->Rewind();
  // Create reports 1 or 0 for its result, volume and pan the value passed in, and the others 0.
  // The file name changes to none.wav even though that Create failed, and the calls on the refused
  // sound are still reported.
  const std::vector<std::string> expected = {"create 1 obs.wav", "create 0 none.wav", "volume -20 none.wav",
                                             "pan -30 none.wav", "play 0 none.wav",   "stop 0 none.wav",
                                             "rewind 0 none.wav"};
  EXPECT_EQ(recorder.calls, expected);
  // The card belongs to the fixture and outlives the local recorder, so it must not keep the
  // pointer.
  card_.SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Both, SoundTest, testing::Values(Kind::Static, Kind::Mixer), KindName);

// The streamed and the decoded sound run the same resampler: same output.
TEST(SoundStreaming, StreamedOutputEqualsDecodedOutput) {
  TempDir dir;
  // 44100 needs no conversion; the other rates go up by 2, up by a fraction and down.
  for (int rate : {22050, 44100, 32000, 48000}) {
    WavParts p;
    p.sampleRate = rate;
    p.channels = 2;
    // The index runs over interleaved samples, so left and right differ and a swap of the channels
    // would show.
    p.data = Mono16(2 * 9000, [](int i) { return (i * 37) % 20000 - 10000; });
    const std::string file = dir.Write("s.wav", BuildWav(p));
    CMemorySoundCard a(44100), b(44100);
    CStaticSound decoded(&a);
    CMixerSound streamed(&b);
    ASSERT_TRUE(decoded.Create(file.c_str(), 2, true));
    ASSERT_TRUE(streamed.Create(file.c_str(), 2, true));
    decoded.Play();
    streamed.Play();
    // Uneven blocks make the streamed sound carry its state from one Render to the next. The sum
    // of 35616 frames is more than one pass at every rate: a pass is 18000 frames at 22050 and
    // 9000 at 44100, so the wrap is covered too.
    for (int block : {1, 7, 512, 1000, 4096, 30000}) {
      a.Render(block);
      b.Render(block);
    }
    ASSERT_EQ(a.Output().size(), b.Output().size());
    // Compared without a tolerance: both must compute the very same floats.
    EXPECT_EQ(a.Output(), b.Output()) << rate;
  }
}

// A looping streamed sound converted to the card's rate plays its later passes
// from the first one; a rewind in the middle of the first pass (or later)
// changes nothing in what is heard, next to the same sound decoded whole.
TEST(SoundStreaming, RewindsDuringAndAfterTheFirstConvertedPassPlayTheSame) {
  TempDir dir;
  WavParts p;
  p.sampleRate = 22050;
  p.data = Mono16(3000, [](int i) { return (i * 53) % 16000 - 8000; });
  const std::string file = dir.Write("l.wav", BuildWav(p));
  CMemorySoundCard a(44100), b(44100);
  CStaticSound decoded(&a);
  CMixerSound streamed(&b);
  ASSERT_TRUE(decoded.Create(file.c_str(), 2, true));
  ASSERT_TRUE(streamed.Create(file.c_str(), 2, true));
  decoded.Play();
  streamed.Play();
  // Each block starts at frame 0 after the rewind before it. 4000 and 2500 stop inside the first
  // pass, 9000 is rewound halfway through the second, 700 stops early again, and 6000 rewinds
  // exactly at the end of a pass.
  for (int block : {4000, 2500, 9000, 700, 6000}) {  // passes of 6000 frames
    a.Render(block);
    b.Render(block);
    decoded.Rewind();
    streamed.Rewind();
  }
  a.Render(20000);
  b.Render(20000);
  EXPECT_EQ(a.Output(), b.Output());
}

// A streamed file cut short after it was opened ends early without harm.
TEST(SoundStreaming, FileTruncatedWhilePlayingEndsTheSound) {
  TempDir dir;
  WavParts p;
  p.data = Mono16(20000, Ramp);
  const std::string file = dir.Write("t.wav", BuildWav(p));
  for (bool loop : {false, true}) {
    CMemorySoundCard card(44100);
    CMixerSound sound(&card);
    ASSERT_TRUE(sound.Create(file.c_str(), 2, loop));
    // The cut comes after Create, which saw 20000 frames, so the sound finds the end only while
    // reading. The odd byte is half a sample and must not be played.
    std::filesystem::resize_file(file, 44 + 2 * 5000 + 1);  // header and 5000 frames, half a frame
    sound.Play();
    card.Render(30000);
    EXPECT_FLOAT_EQ(card.Output()[2 * 4999], RampValue(4999));
    if (!loop) {
      EXPECT_FALSE(sound.IsPlaying());
      EXPECT_EQ(card.Output()[2 * 5000], 0.0f);
    }
    // Puts the whole file back for the looping run.
    dir.Write("t.wav", BuildWav(p));
  }
}

}  // namespace

namespace {

// Collects what the library writes to the log sink.
struct LogCapture {
  LogCapture() {
    zel::log::SetSink([](zel::log::Level, std::string_view text,
                         void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(text); },
                      this);
  }
  ~LogCapture() { zel::log::SetSink(nullptr, nullptr); }
  std::vector<std::string> lines;
};

TEST(SoundRefusals, ReachTheLogSinkWithTheFileAndTheReason) {
  TempDir dir;
  WavParts cut;
  cut.data = Mono16(100, Ramp);
  // The file is only a few hundred bytes long, so a format chunk of 5000 cannot fit.
  cut.fmtSizeOverride = 5000;
  struct Case {
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {dir.Write("text.wav", "sound Ding : x.wav;\n"), "not a WAV, Ogg or FLAC file"},
      {dir.Write("cut.wav", BuildWav(cut)), "the format chunk runs past the end of the file"},
      {dir.Path() + "/missing.wav", "No such file or directory"},
      {dir.Path(), "is a directory"},
  };
  for (const Case& c : cases) {
    for (Kind kind : {Kind::Static, Kind::Mixer}) {
      CMemorySoundCard card(44100);
      LogCapture log;
      auto sound = MakeSound(&card, kind);
      EXPECT_FALSE(sound->Create(c.file.c_str(), 2, false));
      EXPECT_EQ(sound->GetError(), c.reason);
      // Exactly one line for a refusal, for both classes. The assertion ends the test here if
      // there is none, since the next line reads lines[0].
      ASSERT_EQ(log.lines.size(), 1u) << c.file;
      EXPECT_EQ(log.lines[0], "gysound: cannot play " + c.file + ": " + c.reason);
    }
  }
  // A sound that plays says nothing.
  CMemorySoundCard card(44100);
  // The captures in the loop are gone by now, so this one has the sink to itself and starts empty.
  LogCapture log;
  CStaticSound sound(&card);
  WavParts good;
  good.data = Mono16(100, Ramp);
  EXPECT_TRUE(sound.Create(dir.Write("good.wav", BuildWav(good)).c_str(), 2, false));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(sound.GetError().empty());
}

}  // namespace
