/*
 * Steps the loudness of one kind of sound for each of the keys F5 to F10. One table maps a key to
 * its kind, signed step and names, and both public functions look keys up in it, so they agree on
 * which keys count. The current volume is read from the lobby at each press and never kept here.
 */
#include "host/zel-lobby/volume_keys.h"

#include <algorithm>
#include <cstdio>

namespace zel::host {

namespace {

constexpr double kStep = 3;
constexpr double kOff = -100;  // the card's silence

struct VolumeKey {
  SDL_Keycode key;
  int kind;  // a ZEL_SOUND_*
  double step;
  const char* name;
  VolumeKind note;
};
constexpr VolumeKey kVolumeKeys[] = {
    {SDLK_F5, ZEL_SOUND_MUSIC, -kStep, "Music", VolumeKind::Music},
    {SDLK_F6, ZEL_SOUND_MUSIC, kStep, "Music", VolumeKind::Music},
    {SDLK_F7, ZEL_SOUND_AMBIENT, -kStep, "Ambience", VolumeKind::Ambience},
    {SDLK_F8, ZEL_SOUND_AMBIENT, kStep, "Ambience", VolumeKind::Ambience},
    {SDLK_F9, ZEL_SOUND_EFFECTS, -kStep, "Effects", VolumeKind::Effects},
    {SDLK_F10, ZEL_SOUND_EFFECTS, kStep, "Effects", VolumeKind::Effects},
};

const VolumeKey* Find(SDL_Keycode key) {
  for (const VolumeKey& entry : kVolumeKeys)
    if (entry.key == key) return &entry;
  return nullptr;
}

}  // namespace

bool IsVolumeKey(SDL_Keycode key) { return Find(key) != nullptr; }

std::optional<std::string> ApplyVolumeKey(SDL_Keycode key, zel_lobby* lobby, const HostTexts* texts) {
  const VolumeKey* entry = Find(key);
  double current = 0;
  if (entry == nullptr || zel_lobby_volume(lobby, entry->kind, &current) != ZEL_OK) return std::nullopt;
  // At -99 dB a step down gives -102, held at -100 and noted as off; at -2 dB a step up gives 1,
  // held at 0.
  const double volume = std::clamp(current + entry->step, kOff, 0.0);
  if (zel_lobby_set_volume(lobby, entry->kind, volume) != ZEL_OK) return std::nullopt;
  if (texts != nullptr) return texts->VolumeNote(entry->note, volume);
  if (volume <= kOff) return std::string(entry->name) + " off";
  char text[48];
  std::snprintf(text, sizeof text, "%s %+.0f dB", entry->name, volume);
  return std::string(text);
}

}  // namespace zel::host
