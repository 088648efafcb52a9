// A sound card that plays through SDL2 audio. Mixing runs in SDL's audio
// callback on SDL's audio thread; the sounds' calls on the lobby's thread only
// touch atomics and swap the card's voice list under a lock held for a pointer
// copy (platform/gysound/sound_card_state.h), so they never wait for mixing,
// and a streamed sound's file reads happen in the callback on its own file.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gysound/gysound.h"

class CSdlSoundCard : public CSoundCard {
 public:
  // Opens the default audio output, stereo at `sampleRate` (SDL converts to
  // what the device takes). Null when SDL audio cannot start or no device
  // opens; the audio libraries' own messages are kept off stderr meanwhile.
  static std::unique_ptr<CSdlSoundCard> Open(int sampleRate = 44100);
  ~CSdlSoundCard() override;

 private:
  explicit CSdlSoundCard(int sampleRate);
  static void Callback(void* userdata, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  bool subsystemStarted_ = false;
};
