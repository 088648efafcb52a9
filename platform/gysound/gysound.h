// The sound library: a sound card and sounds on it. Volumes are decibels
// (gain 10^(v/20); -100 and below is silence); pan runs from -100 (left) to
// +100 (right). Every call returns at once; mixing happens in the card.
//
// Threading: sounds are driven from one thread (the lobby's). A card may mix
// on a thread of its own (an audio device callback); the calls of a sound
// never wait for that mixing: they hand their state over through atomics, and
// the card's list of voices is swapped under a lock held only for a pointer
// copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace zel {

class CSound;

// Reports what the lobby asks of its sounds (for traces and tests).
class ZEL_EXPORT SoundObserver {
 public:
  virtual ~SoundObserver() = default;
  // op: "create", "play", "stop", "rewind", "volume", "pan"; value: the volume
  // or pan for those calls, 1 or 0 for a "create" that succeeded or failed,
  // else 0.
  virtual void OnSoundCall(const CSound& sound, const char* op, double value) = 0;
};

// What a sound is for, so a listener can set each kind's loudness at the card
// (music, ambience, effects) without the lobby's own volumes changing.
enum class SoundKind { Effect, Music, Ambient };
constexpr int kSoundKinds = 3;

// A sound card mixes every sound created on it into its output.
class ZEL_EXPORT CSoundCard {
 public:
  virtual ~CSoundCard();
  CSoundCard(const CSoundCard&) = delete;
  CSoundCard& operator=(const CSoundCard&) = delete;

  int SampleRate() const { return sampleRate_; }
  // The loudness of every sound of `kind`, in decibels on top of each sound's
  // own volume (0: as the lobby plays it; -100 and below: silent; at most 0).
  void SetKindVolume(SoundKind kind, double decibels);
  double GetKindVolume(SoundKind kind) const;
  void SetObserver(SoundObserver* observer);
  SoundObserver* GetObserver() const;

  // Card-internal (platform/gysound/sound_card_state.h): what the mixer plays
  // for one sound, and the voices and observer shared by a card and its
  // sounds. A sound keeps the State alive, so a card may go before its sounds.
  struct Voice;
  struct State;
  const std::shared_ptr<State>& GetState() const { return state_; }

 protected:
  explicit CSoundCard(int sampleRate);
  // Mixes `frames` stereo frames of every attached voice into `out` (interleaved
  // float L,R, added to what is there), called by the card's output (its own
  // thread for a device).
  void MixVoices(float* out, int frames);

  std::shared_ptr<State> state_;

 private:
  int sampleRate_;
};

// Mixes into memory when asked: tests and headless runs read what would have played.
class ZEL_EXPORT CMemorySoundCard : public CSoundCard {
 public:
  explicit CMemorySoundCard(int sampleRate = 44100);
  ~CMemorySoundCard() override;
  // Mixes the next `frames` stereo frames and appends them to the output.
  void Render(int frames);
  // Interleaved stereo float samples mixed so far.
  const std::vector<float>& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }

 private:
  std::vector<float> output_;
};

class ZEL_EXPORT CSound {
 public:
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // Opens a sound file: WAV (PCM, float, ADPCM, A-law, mu-law, extensible), Ogg
  // Vorbis or FLAC, any channel count (mixed down to stereo), any common rate.
  // False when the file is missing or cannot be decoded; the sound then stays
  // silent and the reason goes to the log sink with the file's name. `mixer`
  // is accepted for the caller's sake and selects nothing here.
  virtual bool Create(const char* file, int mixer, bool loop) = 0;
  void Play();    // resumes where the sound stands
  void Stop();    // halts it there
  void Rewind();  // back to the start
  void SetVolume(double decibels);
  void SetPan(double pan);
  // Effect unless told otherwise; kept across Create.
  void SetKind(SoundKind kind);
  SoundKind GetKind() const { return kind_; }
  // False once a non-looping sound has played to its end (and before Play).
  bool IsPlaying() const;

  const std::string& GetFile() const { return file_; }
  CSoundCard* GetCard() const { return card_; }
  // Why the last Create failed ("not a WAV, Ogg or FLAC file", the decoder's
  // own words, ...); empty after a success.
  const std::string& GetError() const { return error_; }

 protected:
  explicit CSound(CSoundCard* card);
  void Report(const char* op, double value) const;
  // Replaces the voice this sound plays (null: none) and attaches it to the card
  // with the sound's current volume and pan.
  void InstallVoice(std::shared_ptr<CSoundCard::Voice> voice);

  CSoundCard* card_;
  std::shared_ptr<CSoundCard::State> cardState_;
  std::string file_;
  std::string error_;
  std::shared_ptr<CSoundCard::Voice> voice_;

 private:
  void PublishGains();

  double volume_ = 0.0;
  double pan_ = 0.0;
  SoundKind kind_ = SoundKind::Effect;
};

// Decodes the whole file at Create; a file at another rate than the card's is
// converted while it first plays (on the mixer's side), and that pass kept.
class ZEL_EXPORT CStaticSound : public CSound {
 public:
  explicit CStaticSound(CSoundCard* card);
  ~CStaticSound() override;
  bool Create(const char* file, int mixer, bool loop) override;
};

// Streams the file while it plays: the card's mixer reads it in blocks from
// the sound's own open file.
class ZEL_EXPORT CMixerSound : public CSound {
 public:
  explicit CMixerSound(CSoundCard* card);
  ~CMixerSound() override;
  bool Create(const char* file, int mixer, bool loop) override;
};

}  // namespace zel
