/*
 * Keeps a volume and a fade for each of two looping sounds and adds the fade to the volume step by
 * step. Start, FollowMode and FollowSoundSwitch set the direction; StepFades then moves the
 * volumes, or FinishFades jumps to the end. Both sounds share stopWhenSilent_, which decides
 * whether a sound at its lower bound is stopped or plays on. A sound that was not created is a
 * null pointer, which the methods pass over.
 */
#include "control/sound_ambience.h"

namespace zel {

namespace {

constexpr int kMixerStreaming = 2;
constexpr double kSilence = -100.0;

// One looping background sound: held from construction on, deleted again when
// its file cannot be opened.
template <typename Sound>
void StartBackgroundSound(std::unique_ptr<Sound>& sound, CSoundCard* card, const std::string& file, SoundKind kind,
                          double startVolume, bool soundOn, double& volume, double& fade) {
  sound = std::make_unique<Sound>(card);
  sound->SetKind(kind);  // so the listener can set music and ambience apart at the card
  if (!sound->Create(file.c_str(), kMixerStreaming, true)) {
    // The null pointer tells later calls that there is no sound; its volume and fade keep their
    // old values.
    sound.reset();
    return;
  }
  sound->SetVolume(startVolume);
  if (soundOn) sound->Play();
  fade = soundOn ? 1.0 : 0.0;
  volume = startVolume;
}

// One step of a sound's fade towards a bound.
void StepFade(CSound& sound, double& volume, double& fade, double low, double high, bool stopWhenSilent) {
  // The end of a fade is noticed one step after the bound is reached. With low -20, volume -19.5
  // and fade -1, this step gives -20.5, held at -20; the next one sets the fade to 0, and
  // StepFades then leaves the sound alone.
  if (fade < 0 && volume <= low) fade = 0;
  if (fade > 0 && volume >= high) fade = 0;
  volume += fade;
  if (volume <= low) {
    volume = low;
    if (stopWhenSilent) sound.Stop();
  }
  if (volume > high) volume = high;
  sound.SetVolume(volume);
}

}  // namespace

void SoundAmbience::Start(CSoundCard* card, const std::string& musicFile, const std::string& ambientFile,
                          double minVolume, bool soundOn) {
  if (card == nullptr) return;
  if (!musicFile.empty()) {
    StartBackgroundSound(musicSound_, card, musicFile, SoundKind::Music, minVolume, soundOn, musicVolume_, musicFade_);
  }
  if (!ambientFile.empty()) {
    StartBackgroundSound(ambientSound_, card, ambientFile, SoundKind::Ambient, minVolume, soundOn, ambientVolume_,
                         ambientFade_);
  }
}

void SoundAmbience::FollowMode(bool active, bool soundOn) {
  if (!soundOn) return;
  if (ambientSound_) {
    ambientSound_->SetVolume(ambientVolume_);
    if (active) {
      ambientFade_ = 1.0;
    } else {
      // Clears what an earlier switch-off left, or the resting sound would be stopped at its lower
      // bound.
      stopWhenSilent_ = false;
      ambientFade_ = -1.0;
    }
  }
  if (musicSound_) {
    musicSound_->SetVolume(musicVolume_);
    musicFade_ = active ? 1.0 : -1.0;
  }
}

void SoundAmbience::FollowSoundSwitch(bool soundOn, bool active) {
  if (ambientSound_) {
    if (soundOn) {
      ambientSound_->Play();
      ambientFade_ = active ? 1.0 : 0.0;
    } else {
      // Set even when the volume is already at its lower bound: a fade of 0 is skipped, and the
      // sound would play on.
      ambientFade_ = -1.0;
      stopWhenSilent_ = true;
    }
  }
  if (musicSound_) {
    if (soundOn) {
      musicSound_->Play();
      musicFade_ = active ? 1.0 : 0.0;
    } else {
      musicFade_ = -1.0;
    }
  }
}

void SoundAmbience::FinishFades(double minVolume, double maxVolume) {
  const auto finish = [this](CSound& sound, double& volume, double& fade, double low, double high) {
    if (fade == 0.0) return;
    volume = fade < 0 ? low : high;
    fade = 0;
    sound.SetVolume(volume);
    if (volume <= low && stopWhenSilent_) sound.Stop();
  };
  if (ambientSound_) finish(*ambientSound_, ambientVolume_, ambientFade_, minVolume, maxVolume);
  if (musicSound_) finish(*musicSound_, musicVolume_, musicFade_, kSilence, maxVolume);
}

void SoundAmbience::StepFades(double minVolume, double maxVolume) {
  if (ambientSound_ && ambientFade_ != 0.0) {
    StepFade(*ambientSound_, ambientVolume_, ambientFade_, minVolume, maxVolume, stopWhenSilent_);
  }
  if (musicSound_ && musicFade_ != 0.0) {
    StepFade(*musicSound_, musicVolume_, musicFade_, kSilence, maxVolume, stopWhenSilent_);
  }
}

}  // namespace zel
