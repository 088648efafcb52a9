#include "control/sound_ambience.h"

namespace {

constexpr int kMixerStreaming = 2;
constexpr double kSilence = -100.0;

// One looping background sound: held from construction on, deleted again when
// its file cannot be opened.
template <typename Sound>
void StartBackgroundSound(std::unique_ptr<Sound>& sound, CSoundCard* card, const std::string& file,
                          double startVolume, bool soundOn, double& volume, double& fade) {
  sound = std::make_unique<Sound>(card);
  if (!sound->Create(file.c_str(), kMixerStreaming, true)) {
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
    StartBackgroundSound(m_musicSound, card, musicFile, minVolume, soundOn, m_musicVolume, m_musicFade);
  }
  if (!ambientFile.empty()) {
    StartBackgroundSound(m_ambientSound, card, ambientFile, minVolume, soundOn, m_ambientVolume, m_ambientFade);
  }
}

void SoundAmbience::FollowMode(bool active, bool soundOn) {
  if (!soundOn) return;
  if (m_ambientSound) {
    m_ambientSound->SetVolume(m_ambientVolume);
    if (active) {
      m_ambientFade = 1.0;
    } else {
      m_stopWhenSilent = false;
      m_ambientFade = -1.0;
    }
  }
  if (m_musicSound) {
    m_musicSound->SetVolume(m_musicVolume);
    m_musicFade = active ? 1.0 : -1.0;
  }
}

void SoundAmbience::FollowSoundSwitch(bool soundOn, bool active) {
  if (m_ambientSound) {
    if (soundOn) {
      m_ambientSound->Play();
      m_ambientFade = active ? 1.0 : 0.0;
    } else {
      m_ambientFade = -1.0;
      m_stopWhenSilent = true;
    }
  }
  if (m_musicSound) {
    if (soundOn) {
      m_musicSound->Play();
      m_musicFade = active ? 1.0 : 0.0;
    } else {
      m_musicFade = -1.0;
    }
  }
}

void SoundAmbience::StepFades(double minVolume, double maxVolume) {
  if (m_ambientSound && m_ambientFade != 0.0) {
    StepFade(*m_ambientSound, m_ambientVolume, m_ambientFade, minVolume, maxVolume, m_stopWhenSilent);
  }
  if (m_musicSound && m_musicFade != 0.0) {
    StepFade(*m_musicSound, m_musicVolume, m_musicFade, kSilence, maxVolume, m_stopWhenSilent);
  }
}
