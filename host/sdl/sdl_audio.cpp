#include "host/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace zel::host {

namespace {

// While an audio back-end starts or stops, its libraries (ALSA, the sound
// servers' clients) print their own complaints on stderr when no device is
// there; the host says it once in its own words instead. Nothing else writes
// meanwhile: this is the lobby's thread, and the audio thread is not pulling
// yet (or no more).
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

std::unique_ptr<SdlAudio> SdlAudio::Open(int sampleRate) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(sampleRate));
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  audio->subsystemStarted_ = true;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = audio.get();
  SDL_AudioSpec have;
  // No changes allowed: SDL converts our float stereo to the device's format.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio->device_ == 0) return nullptr;  // the destructor stops the subsystem again
  return audio;
}

SdlAudio::~SdlAudio() {
  const QuietStderr quiet;
  // Closing waits for a running callback, so nothing pulls from a lobby that is gone.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(zel_lobby* lobby) {
  if (lobby == nullptr) {
    SDL_PauseAudioDevice(device_, 1);
    // The lock waits for a pull under way; after it none reads the old lobby.
    SDL_LockAudioDevice(device_);
    lobby_.store(nullptr);
    SDL_UnlockAudioDevice(device_);
    return;
  }
  lobby_.store(lobby);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Callback(void* userdata, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(userdata);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  zel_lobby* lobby = audio->lobby_.load();
  if (lobby == nullptr || zel_lobby_mix(lobby, out, frames, audio->sampleRate_, 2) != ZEL_OK) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
  }
}

}  // namespace zel::host
