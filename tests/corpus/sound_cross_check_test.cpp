// Sound files as an independent encoder writes them (sox, in every WAV
// variant it writes, and FLAC and Ogg Vorbis), each decoded by the lobby and by
// sox itself; the samples must agree within the rounding of the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gysound/gysound.h"
#include "platform/gysound/sound_file.h"
#include "platform/gysound/wav.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

// sox's own decoding: interleaved floats in the file's channels.
std::vector<float> SoxDecode(const std::string& file) {
  const CommandResult out = RunCommand("sox '" + file + "' -t f32 - 2>/dev/null");
  EXPECT_EQ(out.status, 0) << "sox (see install-deps.sh) cannot decode " << file;
  std::vector<float> samples(out.out.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), out.out.data(), samples.size() * sizeof(float));
  return samples;
}

std::uint16_t U16At(const std::string& s, std::size_t at) {
  return s.size() < at + 2 ? 0
                           : static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                                        static_cast<unsigned char>(s[at + 1]) << 8);
}

struct Case {
  const char* name;
  const char* file;
  int channels;
  const char* encoding;  // sox's options for the output file
  int formatTag;         // in the WAV header (after the extensible wrapper), 0: not WAV
  bool extensible;       // sox writes WAVE_FORMAT_EXTENSIBLE
  float tolerance;       // largest difference allowed
};

// 0.4 s of a chord with an amplitude sweep, different on every channel.
void MakeSound(const Case& c) {
  std::string command = "sox -n -r 22050 -c " + std::to_string(c.channels) + " " + c.encoding + " " + c.file +
                        " synth 0.4 sine 440 sine 660 sine 1250 sine 3100 sine 200 sine 5000 remix";
  for (int i = 0; i < c.channels; ++i) command += " " + std::to_string(i % 6 + 1);
  command += " vol 0.7 2>&1";
  const CommandResult made = RunCommand(command);
  ASSERT_EQ(made.status, 0) << made.out;
}

const Case kCases[] = {
    {"8-bit PCM", "u8.wav", 1, "-b 8 -e unsigned-integer", 1, false, 1.0f / 32768},
    {"16-bit PCM stereo", "s16.wav", 2, "-b 16 -e signed-integer", 1, false, 1.0f / 32768},
    {"24-bit PCM", "s24.wav", 2, "-b 24 -e signed-integer", 1, true, 1e-6f},
    {"32-bit PCM", "s32.wav", 1, "-b 32 -e signed-integer", 1, true, 1e-6f},
    {"32-bit float", "f32.wav", 2, "-b 32 -e floating-point", 3, false, 1e-6f},
    {"64-bit float", "f64.wav", 1, "-b 64 -e floating-point", 3, false, 1e-6f},
    {"IMA ADPCM", "ima.wav", 1, "-e ima-adpcm", 0x11, false, 1.0f / 32768},
    {"MS ADPCM", "ms.wav", 2, "-e ms-adpcm", 2, false, 1.0f / 32768},
    {"mu-law", "ulaw.wav", 1, "-e mu-law", 7, false, 1.0f / 32768},
    {"A-law", "alaw.wav", 2, "-e a-law", 6, false, 1.0f / 32768},
    {"16-bit PCM, 3 channels", "c3.wav", 3, "-b 16 -e signed-integer", 1, true, 1.0f / 32768},
    {"16-bit PCM, 6 channels", "c6.wav", 6, "-b 16 -e signed-integer", 1, true, 1.0f / 32768},
    {"FLAC 16-bit", "s16.flac", 2, "-b 16", 0, false, 1.0f / 32768},
    {"FLAC 24-bit", "s24.flac", 1, "-b 24", 0, false, 1e-6f},
    {"Ogg Vorbis", "v.ogg", 2, "-C 3", 0, false, 1e-4f},
};

TEST(SoundCrossCheck, EveryVariantSoxWritesDecodesToItsSamples) {
  TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeSound(c);
    const std::string bytes = ReadFile(c.file);
    if (c.formatTag != 0) {
      // The corpus holds what it says: the format in the header as named.
      std::string reason;
      const std::optional<zel::gysound::WavFormat> format = zel::gysound::ParseWav(bytes, &reason);
      ASSERT_TRUE(format.has_value()) << reason;
      EXPECT_EQ(format->formatTag, c.formatTag);
      EXPECT_EQ(U16At(bytes, 20) == 0xFFFE, c.extensible);
    }
    std::vector<float> reference = SoxDecode(c.file);
    if (c.formatTag != 0) {
      // sox decodes a compressed format's padded last block whole; the sound
      // ends where the fact chunk says.
      const std::optional<zel::gysound::WavFormat> format = zel::gysound::ParseWav(bytes);
      if (format && format->factFrames && !zel::gysound::IsUncompressedWav(format->formatTag)) {
        reference.resize(std::min<std::size_t>(reference.size(), *format->factFrames * c.channels));
      }
    }
    std::string reason;
    std::unique_ptr<zel::gysound::SoundFile> file = zel::gysound::SoundFile::FromMemory(bytes, reason);
    ASSERT_NE(file, nullptr) << reason;
    ASSERT_EQ(file->Channels(), c.channels);
    EXPECT_EQ(file->SampleRate(), 22050);
    std::vector<float> ours(reference.size() + 64);
    const std::size_t frames = file->ReadNative(ours.data(), ours.size() / c.channels);
    ASSERT_EQ(frames * c.channels, reference.size());
    float worst = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) worst = std::max(worst, std::fabs(ours[i] - reference[i]));
    EXPECT_LE(worst, c.tolerance);

    // The sound as the lobby plays it, whole and streamed, at the file's own
    // rate: the same samples, mixed down to stereo.
    for (bool streamed : {false, true}) {
      CMemorySoundCard card(22050);
      std::unique_ptr<CSound> sound;
      if (streamed) {
        sound = std::make_unique<CMixerSound>(&card);
      } else {
        sound = std::make_unique<CStaticSound>(&card);
      }
      ASSERT_TRUE(sound->Create(c.file, 2, false)) << streamed;
      sound->Play();
      card.Render(static_cast<int>(frames) + 100);
      EXPECT_FALSE(sound->IsPlaying());
      const std::vector<float>& gains = file->StereoGains();
      float worstMix = 0;
      for (std::size_t f = 0; f < frames; ++f) {
        float left = 0, right = 0;
        for (int ch = 0; ch < c.channels; ++ch) {
          left += reference[f * c.channels + ch] * gains[2 * ch];
          right += reference[f * c.channels + ch] * gains[2 * ch + 1];
        }
        worstMix =
            std::max({worstMix, std::fabs(card.Output()[2 * f] - left), std::fabs(card.Output()[2 * f + 1] - right)});
      }
      EXPECT_LE(worstMix, 2 * c.tolerance) << (streamed ? "streamed" : "whole");
      EXPECT_EQ(card.Output()[2 * frames], 0.0f);
    }
  }
}

// Channels are placed by the map the file gives: front, centre, low
// frequency and surround of a 5.1 file land where they stand.
TEST(SoundCrossCheck, ChannelsMixDownToStereoByWhereTheyStand) {
  TempDir dir;
  // One level per channel: FL 0.1, FR 0.2, FC 0.3, LFE 0.4, BL 0.05, BR 0.15,
  // written raw and made into a WAV file by sox (which names the channels).
  std::string raw;
  const double levels[6] = {0.1, 0.2, 0.3, 0.4, 0.05, 0.15};
  for (int f = 0; f < 200; ++f) {
    for (double level : levels) {
      const auto v = static_cast<std::int16_t>(std::lround(level * 32768));
      raw += static_cast<char>(v & 0xFF);
      raw += static_cast<char>((v >> 8) & 0xFF);
    }
  }
  ASSERT_TRUE(WriteFile("six.raw", raw));
  ASSERT_EQ(RunCommand("sox -t raw -r 22050 -c 6 -b 16 -e signed-integer six.raw six.wav 2>&1").status, 0);
  CMemorySoundCard card(22050);
  CStaticSound sound(&card);
  ASSERT_TRUE(sound.Create("six.wav", 2, false));
  sound.Play();
  card.Render(10);
  // Left: FL + FC at -3 dB + BL, right: FR + FC at -3 dB + BR, both scaled by
  // the larger side's sum of gains (1 + 0.7071 + 1) so neither can clip.
  const double c = 0.70710678;
  const double scale = 1.0 / (2.0 + c);
  auto q = [](double level) { return std::lround(level * 32768) / 32768.0; };
  EXPECT_NEAR(card.Output()[10], (q(0.1) + c * q(0.3) + q(0.05)) * scale, 1e-6);
  EXPECT_NEAR(card.Output()[11], (q(0.2) + c * q(0.3) + q(0.15)) * scale, 1e-6);
}

}  // namespace
}  // namespace zel::test
