/*
 * Translates an SDL key press into the lobby's key and modifier numbers, looking the key up first
 * and reading the modifiers only when it has a counterpart.
 */
#include "host/sdl/sdl_keys.h"

#include "include/zel/zel.h"

namespace zel::host {

namespace {

int ModsFromSdl(Uint16 mod) {
  int mods = 0;
  if ((mod & KMOD_SHIFT) != 0) mods |= ZEL_MOD_SHIFT;
  if ((mod & KMOD_CTRL) != 0) mods |= ZEL_MOD_CTRL;
  if ((mod & KMOD_ALT) != 0) mods |= ZEL_MOD_ALT;
  if ((mod & KMOD_GUI) != 0) mods |= ZEL_MOD_SUPER;
  return mods;
}

int KeyFromSdl(SDL_Keycode code) {
  if (code >= SDLK_0 && code <= SDLK_9) return ZEL_KEY_0 + (code - SDLK_0);
  // SDL numbers the keypad 1 to 9 and then 0, so 0 needs its own case below; SDLK_KP_3 gives
  // ZEL_KEY_1 + 2.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return ZEL_KEY_1 + (code - SDLK_KP_1);
  switch (code) {
    case SDLK_KP_0: return ZEL_KEY_0;
    case SDLK_TAB: return ZEL_KEY_TAB;
    case SDLK_LEFT: return ZEL_KEY_LEFT;
    case SDLK_RIGHT: return ZEL_KEY_RIGHT;
    case SDLK_UP: return ZEL_KEY_UP;
    case SDLK_DOWN: return ZEL_KEY_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ZEL_KEY_ENTER;
    case SDLK_SPACE: return ZEL_KEY_SPACE;
    case SDLK_ESCAPE: return ZEL_KEY_ESCAPE;
    case SDLK_F3: return ZEL_KEY_FIND;
    default: return -1;
  }
}

}  // namespace

bool LobbyKeyFromSdl(const SDL_KeyboardEvent& event, int& key, int& mods) {
  const int mapped = KeyFromSdl(event.keysym.sym);
  // A refused key leaves `key` and `mods` as the caller had them.
  if (mapped < 0) return false;
  key = mapped;
  mods = ModsFromSdl(event.keysym.mod);
  return true;
}

}  // namespace zel::host
