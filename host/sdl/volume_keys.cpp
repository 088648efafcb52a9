/*
 * Looks a key up in a table of sound kinds and signed steps, then moves that kind's volume at the
 * card. The card holds the only copy of the volume, so each press starts from what it reports.
 */
#include "host/sdl/volume_keys.h"

#include <algorithm>
#include <cstdio>

namespace zel::host {

namespace {

constexpr double kStep = 3;
constexpr double kOff = -100;  // the card's silence

struct VolumeKey {
  SDL_Keycode key;
  SoundKind kind;
  double step;
  const char* name;
};
// Each kind has a key down and a key up; the name begins the note shown.
constexpr VolumeKey kVolumeKeys[] = {
    {SDLK_F5, SoundKind::kMusic, -kStep, "Music"},      {SDLK_F6, SoundKind::kMusic, kStep, "Music"},
    {SDLK_F7, SoundKind::kAmbient, -kStep, "Ambience"}, {SDLK_F8, SoundKind::kAmbient, kStep, "Ambience"},
    {SDLK_F9, SoundKind::kEffect, -kStep, "Effects"},   {SDLK_F10, SoundKind::kEffect, kStep, "Effects"},
};

const VolumeKey* Find(SDL_Keycode key) {
  for (const VolumeKey& entry : kVolumeKeys)
    if (entry.key == key) return &entry;
  return nullptr;
}

}  // namespace

bool IsVolumeKey(SDL_Keycode key) { return Find(key) != nullptr; }

std::optional<std::string> ApplyVolumeKey(SDL_Keycode key, CSoundCard& card) {
  const VolumeKey* entry = Find(key);
  if (entry == nullptr) return std::nullopt;
  // At 0, a press up stays at 0 and reads "+0 dB"; at -99, a press down gives -102, is held at
  // -100 and reads "off".
  const double volume = std::clamp(card.GetKindVolume(entry->kind) + entry->step, kOff, 0.0);
  card.SetKindVolume(entry->kind, volume);
  if (volume <= kOff) return std::string(entry->name) + " off";
  char text[48];
  std::snprintf(text, sizeof text, "%s %+.0f dB", entry->name, volume);
  return std::string(text);
}

}  // namespace zel::host
