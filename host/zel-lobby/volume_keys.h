// The host's loudness keys: F5/F6 turn the music down/up, F7/F8 the ambience,
// F9/F10 the effects, 3 dB a press between off (-100 dB) and full (0 dB), set
// as the kind's volume of the lobby's sound (its own volumes stay).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "host/common/host_texts.h"
#include "include/zel/zel.h"

namespace zel::host {

bool IsVolumeKey(SDL_Keycode key);

// For a volume key: sets the new volume of its kind in `lobby` and gives the
// note the host shows ("Music -3 dB", "Effects off"). Nothing for other keys,
// or when the lobby has no sound card.
std::optional<std::string> ApplyVolumeKey(SDL_Keycode key, zel_lobby* lobby, const HostTexts* texts = nullptr);

}  // namespace zel::host
