// The lobby's keys from SDL key presses: Tab (with Shift: Shift+Tab), the
// arrows, Enter (both), Space, Escape and the digits (both rows).
#pragma once

#include <SDL.h>

#include "platform/win/win.h"

namespace zel::host {

// False for every other key, and for any key held with Ctrl, Alt or the
// system key (those belong to the host).
bool LobbyKeyFromSdl(const SDL_KeyboardEvent& event, zel::win::Key& key);

}  // namespace zel::host
