// The lobby's background sounds: looping music and an ambient sound, faded up
// while the lobby is active and down while it rests or the host's sound is
// switched off. Volumes are decibels; a fade is the step per 100 ms tick.
#pragma once

#include <memory>
#include <string>

#include "platform/gysound/gysound.h"

namespace zel {

class SoundAmbience {
 public:
  // Music first, then the ambient sound; each is created only when its file
  // is named and can be opened, starts at `minVolume`, and plays (fading in)
  // only while the host's sound is on.
  void Start(CSoundCard* card, const std::string& musicFile, const std::string& ambientFile, double minVolume,
             bool soundOn);
  // The lobby turns active (fade in) or rests (fade out, keep playing).
  // Nothing happens while the host's sound is off.
  void FollowMode(bool active, bool soundOn);
  // The host's sound switch changed: on plays again (fading in when active),
  // off fades out and stops at silence.
  void FollowSoundSwitch(bool soundOn, bool active);
  // One 100 ms step of both fades: the ambient sound between the room's
  // bounds, the music between silence and the upper bound.
  void StepFades(double minVolume, double maxVolume);
  // Reduced motion: both fades reach their end at once.
  void FinishFades(double minVolume, double maxVolume);
  // Deletes both sounds, the ambient sound first.
  void Release() {
    ambientSound_.reset();
    musicSound_.reset();
  }

  const CStaticSound* musicSound() const { return musicSound_.get(); }
  const CMixerSound* ambientSound() const { return ambientSound_.get(); }
  double musicVolume() const { return musicVolume_; }
  double ambientVolume() const { return ambientVolume_; }
  double musicFade() const { return musicFade_; }
  double ambientFade() const { return ambientFade_; }
  bool stopWhenSilent() const { return stopWhenSilent_; }

 private:
  std::unique_ptr<CStaticSound> musicSound_;
  std::unique_ptr<CMixerSound> ambientSound_;
  double musicVolume_ = 0.0;
  double ambientVolume_ = 0.0;
  double musicFade_ = 0.0;
  double ambientFade_ = 0.0;
  bool stopWhenSilent_ = false;
};

}  // namespace zel
