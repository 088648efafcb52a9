// The host's loudness keys: F5/F6 turn the music down/up, F7/F8 the ambience,
// F9/F10 the effects, 3 dB a press between off (-100 dB) and full (0 dB), set
// as the kind's volume at the sound card (the lobby's own volumes stay).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/gysound/gysound.h"

namespace zel::host {

bool IsVolumeKey(SDL_Keycode key);

// For a volume key: sets the new volume of its kind on `card` and gives the
// note the host shows ("Music -3 dB", "Effects off"). Nothing for other keys.
std::optional<std::string> ApplyVolumeKey(SDL_Keycode key, CSoundCard& card);

}  // namespace zel::host
