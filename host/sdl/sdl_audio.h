// The lobby's sound through SDL2 audio: SDL's audio thread pulls
// zel_lobby_mix. The device opens paused, before the lobby exists (so the
// lobby is made without a sound card when none opens), starts once it is
// given the lobby, and closes before the lobby goes.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>

#include "include/zel/zel.h"

namespace zel::host {

class SdlAudio {
 public:
  // Opens the default output, stereo float at `sampleRate` (SDL converts to
  // what the device takes). Null when SDL audio cannot start or no device
  // opens; the audio libraries' own messages are kept off stderr meanwhile.
  static std::unique_ptr<SdlAudio> Open(int sampleRate);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Starts pulling from `lobby`; null stops (silence), waiting for a running pull.
  void Play(zel_lobby* lobby);

 private:
  explicit SdlAudio(int sampleRate) : sampleRate_(sampleRate) {}
  static void Callback(void* userdata, Uint8* stream, int bytes);

  int sampleRate_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  std::atomic<zel_lobby*> lobby_{nullptr};
};

}  // namespace zel::host
