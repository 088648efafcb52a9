// Any bytes as a sound file (WAV, Ogg, FLAC, or anything else): written to a
// scratch file, opened as a whole-file
// sound and as a streamed one on a memory sound card, both played (once and
// looping) and mixed for a few blocks. A file that cannot be read gives a
// silent sound; whatever was read must mix to finite samples.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gysound/gysound.h"

using zel::CMemorySoundCard;
using zel::CMixerSound;
using zel::CSound;
using zel::CSoundCard;
using zel::CStaticSound;

namespace {

std::string g_scratch = (std::filesystem::temp_directory_path() / "fuzz-sound-XXXXXX").string();
std::string g_file;

void RemoveScratch() {
  ::unlink(g_file.c_str());
  ::rmdir(g_scratch.c_str());
}

const std::string& ScratchFile() {
  if (::mkdtemp(g_scratch.data()) == nullptr) std::abort();
  g_file = g_scratch + "/input.wav";
  std::atexit(RemoveScratch);
  return g_file;
}

void Play(CSoundCard& card, CSound& sound, bool loop, const std::string& path) {
  (void)sound.Create(path.c_str(), 2, loop);
  sound.SetVolume(-6.0);
  sound.SetPan(-40.0);
  sound.Play();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string& path = ScratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  const bool loop = size > 0 && (data[size - 1] & 1) != 0;
  CMemorySoundCard card(size > 0 && (data[size - 1] & 2) != 0 ? 22051 : 22050);
  {
    CStaticSound whole(&card);
    CMixerSound streamed(&card);
    Play(card, whole, loop, path);
    Play(card, streamed, !loop, path);
    card.Render(512);
    whole.Stop();
    whole.Rewind();
    whole.Play();
    card.Render(1024);
    streamed.Rewind();
    card.Render(256);
  }
  card.Render(64);  // the sounds are gone: the card mixes silence
  for (float sample : card.Output()) {
    if (!std::isfinite(sample)) std::abort();
  }
  return 0;
}
