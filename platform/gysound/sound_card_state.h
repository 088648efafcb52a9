// Card-internal parts of the sound library, shared by the cards in this
// folder and by device cards elsewhere (host/sdl).
//
// Hand-over between the lobby's thread and the mixing thread:
//  - A voice's play flag and rewind count live in one atomic word; the lobby
//    sets them, the mixer reads them once per block and clears the play flag
//    (compare-and-swap, so a Play or Rewind that comes in between wins) when a
//    non-looping sound reaches its end.
//  - Its left and right gains live in one atomic word.
//  - Everything else of a voice (position, decoder, open file) belongs to the
//    mixer once the voice is attached.
//  - The list of voices is an immutable snapshot; attaching or detaching
//    builds a new list and swaps the pointer under a mutex that is held only
//    for that swap or for the mixer's copy of the pointer, never while mixing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gysound/gysound.h"

namespace zel {

struct CSoundCard::Voice {
  virtual ~Voice() = default;

  // Mixer side. Writes up to `frames` stereo frames into `out` and returns how
  // many it wrote; fewer than asked means the sound has ended.
  virtual int Read(float* out, int frames) = 0;
  // Mixer side. Back to the first frame.
  virtual void Restart() = 0;

  bool loop = false;

  // Bit 0: playing. Bits 1..31: count of rewinds asked for.
  static constexpr std::uint32_t kPlaying = 1;
  static constexpr std::uint32_t kRewindStep = 2;
  std::atomic<std::uint32_t> control{0};
  // Left gain in the low 32 bits, right gain in the high 32 bits (float bits).
  std::atomic<std::uint64_t> gains{0};
  // The sound's kind (SoundKind), whose card-wide gain applies on top.
  std::atomic<int> kind{0};

  // Mixer only: the rewind count already acted on.
  std::uint32_t rewindsSeen = 0;
};

struct CSoundCard::State {
  explicit State(int sampleRate) : sampleRate(sampleRate) {}

  const int sampleRate;
  // Set and read on the lobby's thread only.
  SoundObserver* observer = nullptr;
  // Per SoundKind: the card-wide gain (float bits), and its decibels (lobby side).
  std::atomic<std::uint32_t> kindGains[kSoundKinds] = {0x3F800000u, 0x3F800000u, 0x3F800000u};
  double kindDecibels[kSoundKinds] = {0, 0, 0};

  // Lobby side.
  void Attach(std::shared_ptr<Voice> voice);
  void Detach(const Voice* voice);

  // Mixer side: adds `frames` stereo frames of every playing voice to `out`.
  void Mix(float* out, int frames);

 private:
  using VoiceList = std::vector<std::shared_ptr<Voice>>;
  std::shared_ptr<const VoiceList> Snapshot();

  std::mutex writers_;       // serialises Attach and Detach
  std::mutex snapshotLock_;  // guards only the pointer below
  std::shared_ptr<const VoiceList> voices_ = std::make_shared<const VoiceList>();
};

}  // namespace zel
