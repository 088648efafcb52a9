// The lobby's keys among SDL's: what zel_lobby_key is handed for a key press.
#pragma once

#include <SDL.h>

namespace zel::host {

// The lobby key (a ZEL_KEY_*) and modifiers (ZEL_MOD_*) of `event`; false
// for a key that is not one of the lobby's.
bool LobbyKeyFromSdl(const SDL_KeyboardEvent& event, int& key, int& mods);

}  // namespace zel::host
