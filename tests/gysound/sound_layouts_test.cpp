// Sound files as recorders, pipes and compressed encoders leave them: sizes
// that disagree with the file, the 64-bit sizes of RF64, last blocks padded
// past the sound's end, a FLAC with no length in its header. Each is accepted
// and plays exactly its real length, streamed and decoded whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/gysound/gysound.h"
#include "tests/gysound/wav_builder.h"

using zel::CMemorySoundCard;
using zel::CMixerSound;
using zel::CSound;
using zel::CStaticSound;

namespace {

using zel::test::BuildWav;
using zel::test::Mono16;
using zel::test::PutU16;
using zel::test::PutU32;
using zel::test::TempDir;
using zel::test::WavParts;

constexpr int kRate = 8000;

struct Played {
  bool created = false;
  std::uint64_t frames = 0;
  std::string error;
};

// Plays the file once on a card of its own rate (no conversion), one frame
// at a time, until the sound says it has ended.
template <class Sound>
Played PlayThrough(const std::string& file) {
  CMemorySoundCard card(kRate);
  Sound sound(&card);
  Played played;
  played.created = sound.Create(file.c_str(), 2, false);
  played.error = sound.GetError();
  if (!played.created) return played;
  sound.Play();
  std::uint64_t rendered = 0;
  while (sound.IsPlaying() && rendered < 100000) {
    card.Render(1);
    ++rendered;
  }
  played.frames = rendered - 1;  // the last frame rendered found the end
  return played;
}

void ExpectPlays(const std::string& file, std::uint64_t frames, const std::string& what) {
  for (const Played& played : {PlayThrough<CStaticSound>(file), PlayThrough<CMixerSound>(file)}) {
    EXPECT_TRUE(played.created) << what << ": " << played.error;
    EXPECT_EQ(played.frames, frames) << what;
  }
}

// `frames` frames of 16-bit mono at kRate with its sizes changed by `change`.
std::string Pcm(int frames, void (*change)(WavParts&)) {
  WavParts p;
  p.sampleRate = kRate;
  p.data = Mono16(frames, [](int i) { return 1000 + i; });
  change(p);
  return BuildWav(p);
}

// The same samples as an RF64 file: 0xFFFFFFFF in the RIFF and data sizes,
// the real ones in the "ds64" chunk that comes first.
std::string Rf64(int frames, std::uint64_t declaredDataBytes) {
  const std::string riff = Pcm(frames, [](WavParts&) {});
  std::string fmtAndData = riff.substr(12);
  // The data chunk's size is the last size before the samples.
  const std::size_t dataSize = fmtAndData.find("data") + 4;
  fmtAndData.replace(dataSize, 4, "\xFF\xFF\xFF\xFF");
  std::string ds64 = "ds64";
  PutU32(ds64, 28);
  const std::uint64_t riffSize = 4 + 36 + fmtAndData.size();
  PutU32(ds64, static_cast<std::uint32_t>(riffSize));
  PutU32(ds64, static_cast<std::uint32_t>(riffSize >> 32));
  PutU32(ds64, static_cast<std::uint32_t>(declaredDataBytes));
  PutU32(ds64, static_cast<std::uint32_t>(declaredDataBytes >> 32));
  PutU32(ds64, static_cast<std::uint32_t>(frames));
  PutU32(ds64, 0);
  PutU32(ds64, 0);  // no table
  return "RF64\xFF\xFF\xFF\xFFWAVE" + ds64 + fmtAndData;
}

TEST(SoundLayouts, SizesThatDisagreeWithTheFileAreReadAsFarAsTheFileGoes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t frames;
  };
  const Case cases[] = {
      {"RIFF size 4 bytes short (a recorder's)", Pcm(300, [](WavParts& p) { p.riffSizeOverride = 4 + 24 + 600 - 4; }),
       300},
      {"RIFF size 6 bytes long", Pcm(300, [](WavParts& p) { p.riffSizeOverride = 4 + 24 + 600 + 6; }), 300},
      {"RIFF size 0", Pcm(300, [](WavParts& p) { p.riffSizeOverride = 0; }), 300},
      {"RIFF and data sizes 0xFFFFFFFF (written to a pipe)",
       Pcm(300,
           [](WavParts& p) {
             p.riffSizeOverride = 0xFFFFFFFF;
             p.dataSizeOverride = 0xFFFFFFFF;
           }),
       300},
      {"data size past the end (a file cut short)", Pcm(300, [](WavParts& p) { p.dataSizeOverride = 5000; }), 300},
      {"data size 0xFFFFFFF0", Pcm(300, [](WavParts& p) { p.dataSizeOverride = 0xFFFFFFF0; }), 300},
      {"odd data bytes (half a frame at the end)", Pcm(300, [](WavParts& p) { p.data.push_back(7); }), 300},
      {"RF64", Rf64(300, 600), 300},
      {"RF64 whose data size runs past the end", Rf64(300, 1u << 30), 300},
  };
  TempDir dir;
  for (const Case& c : cases) ExpectPlays(dir.Write("layout.wav", c.bytes), c.frames, c.name);
}

// sox writes each of these; 0.1 s at 8 kHz is 800 frames, whatever the
// blocks of the format hold.
TEST(SoundLayouts, FilesOfOtherEncodersPlayTheirRealLength) {
  struct Case {
    const char* name;
    const char* options;  // sox's for the output
    const char* file;
    bool piped;  // written to a pipe, which sox cannot seek back in to fix the sizes
  };
  const Case cases[] = {
      {"GSM 6.10 (blocks of 320 frames)", "-e gsm-full-rate", "gsm.wav", false},
      {"IMA ADPCM (blocks padded)", "-e ima-adpcm", "ima.wav", false},
      {"MS ADPCM (blocks padded)", "-e ms-adpcm", "ms.wav", false},
      {"WAV written to a pipe", "-b 16 -t wav", "pipe.wav", true},
      {"FLAC written to a pipe (no length in its header)", "-t flac", "pipe.flac", true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string file = dir.Path() + "/" + c.file;
    const std::string command = std::string("sox -n -r 8000 -c 1 ") + c.options + " " +
                                (c.piped ? "-" : "'" + file + "'") + " synth 0.1 sine 440 2>/dev/null" +
                                (c.piped ? " | cat > '" + file + "'" : "");
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox (see install-deps.sh): " << command;
    ExpectPlays(file, 800, c.name);
  }
}

// A looping compressed sound comes round at its real end, not after the padding.
TEST(SoundLayouts, ALoopOfAPaddedSoundRepeatsAtItsRealLength) {
  TempDir dir;
  ASSERT_EQ(std::system(("cd '" + dir.Path() +
                         "' && sox -n -r 8000 -c 1 -e ima-adpcm loop.wav synth 0.1 sine 440 "
                         "2>/dev/null")
                            .c_str()),
            0);
  for (int streamed = 0; streamed < 2; ++streamed) {
    CMemorySoundCard card(kRate);
    std::unique_ptr<CSound> sound = streamed ? std::unique_ptr<CSound>(std::make_unique<CMixerSound>(&card))
                                             : std::unique_ptr<CSound>(std::make_unique<CStaticSound>(&card));
    ASSERT_TRUE(sound->Create((dir.Path() + "/loop.wav").c_str(), 2, true));
    sound->Play();
    card.Render(1600);
    const std::vector<float>& out = card.Output();
    for (std::size_t i = 0; i < 1600; ++i) ASSERT_EQ(out[i], out[i + 1600]) << "sample " << i;
  }
}

}  // namespace
