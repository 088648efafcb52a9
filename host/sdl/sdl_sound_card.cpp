#include "host/sdl/sdl_sound_card.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// While an audio back-end starts or stops, its libraries (ALSA, the sound
// servers' clients) print their own complaints on stderr when no device is
// there; the host says it once in its own words instead. Our own log does not
// run meanwhile: this is the lobby's thread, and the audio thread is not mixing yet
// (or no more).
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

CSdlSoundCard::CSdlSoundCard(int sampleRate) : CSoundCard(sampleRate) {}

std::unique_ptr<CSdlSoundCard> CSdlSoundCard::Open(int sampleRate) {
  std::unique_ptr<CSdlSoundCard> card(new CSdlSoundCard(sampleRate));
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  card->subsystemStarted_ = true;

  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = card->SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &CSdlSoundCard::Callback;
  want.userdata = card.get();
  SDL_AudioSpec have;
  // No changes allowed: SDL converts our float stereo to the device's format.
  card->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (card->device_ == 0) return nullptr;  // the destructor stops the subsystem again
  SDL_PauseAudioDevice(card->device_, 0);
  return card;
}

CSdlSoundCard::~CSdlSoundCard() {
  const QuietStderr quiet;
  // Closing waits for a running callback, so nothing mixes into a card that is gone.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CSdlSoundCard::Callback(void* userdata, std::uint8_t* stream, int bytes) {
  auto* card = static_cast<CSdlSoundCard*>(userdata);
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  float* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  card->MixVoices(out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
