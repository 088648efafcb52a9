// The sound library: a sound card and sounds on it. Volumes are decibels
// (gain 10^(v/20); -100 and below is silence); pan runs from -100 (left) to
// +100 (right). Every call returns at once; mixing happens in the card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSound;

// Reports what the lobby asks of its sounds (for traces and tests).
class SoundObserver {
 public:
  virtual ~SoundObserver() = default;
  // op: "create", "play", "stop", "rewind", "volume", "pan"; value: the volume
  // or pan for those calls, else 0.
  virtual void OnSoundCall(const CSound& sound, const char* op, double value) = 0;
};

// A sound card mixes every sound created on it into its output.
class CSoundCard {
 public:
  virtual ~CSoundCard();
  int SampleRate() const { return sampleRate_; }
  void SetObserver(SoundObserver* observer) { observer_ = observer; }
  SoundObserver* GetObserver() const { return observer_; }

  // Card-internal: sounds register and unregister themselves.
  struct Voice;
  virtual void Attach(std::shared_ptr<Voice> voice) = 0;
  virtual void Detach(const std::shared_ptr<Voice>& voice) = 0;

 protected:
  explicit CSoundCard(int sampleRate) : sampleRate_(sampleRate) {}
  // Mixes `frames` stereo frames of every attached voice into `out` (interleaved
  // float L,R), called by the card's output (its own thread for a device).
  void MixVoices(float* out, int frames);

  struct State;
  std::shared_ptr<State> state_;

 private:
  int sampleRate_;
  SoundObserver* observer_ = nullptr;
};

// Mixes into memory when asked: tests and headless runs read what would have played.
class CMemorySoundCard : public CSoundCard {
 public:
  explicit CMemorySoundCard(int sampleRate = 44100);
  ~CMemorySoundCard() override;
  // Mixes the next `frames` stereo frames and appends them to the output.
  void Render(int frames);
  // Interleaved stereo float samples mixed so far.
  const std::vector<float>& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }

  void Attach(std::shared_ptr<Voice> voice) override;
  void Detach(const std::shared_ptr<Voice>& voice) override;

 private:
  std::vector<float> output_;
};

class CSound {
 public:
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // Opens a WAV file (PCM 8/16 bit, mono/stereo, any common rate). False when
  // the file is missing or broken; the sound then stays silent.
  virtual bool Create(const char* file, int mixer, bool loop) = 0;
  void Play();     // resumes where the sound stands
  void Stop();     // halts it there
  void Rewind();   // back to the start
  void SetVolume(double decibels);
  void SetPan(double pan);
  // False once a non-looping sound has played to its end (and before Play).
  bool IsPlaying() const;

  const std::string& GetFile() const { return file_; }
  CSoundCard* GetCard() const { return card_; }

 protected:
  explicit CSound(CSoundCard* card);
  void Report(const char* op, double value) const;

  CSoundCard* card_;
  std::string file_;
  std::shared_ptr<CSoundCard::Voice> voice_;
};

// Decodes the whole file at Create.
class CStaticSound : public CSound {
 public:
  explicit CStaticSound(CSoundCard* card);
  ~CStaticSound() override;
  bool Create(const char* file, int mixer, bool loop) override;
};

// Streams the file while it plays.
class CMixerSound : public CSound {
 public:
  explicit CMixerSound(CSoundCard* card);
  ~CMixerSound() override;
  bool Create(const char* file, int mixer, bool loop) override;
};
