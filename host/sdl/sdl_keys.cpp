#include "host/sdl/sdl_keys.h"

namespace zel::host {

bool LobbyKeyFromSdl(const SDL_KeyboardEvent& event, zel::win::Key& key) {
  using zel::win::Key;
  const Uint16 mod = event.keysym.mod;
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
  const SDL_Keycode code = event.keysym.sym;
  if (code >= SDLK_0 && code <= SDLK_9) {
    key = static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    return true;
  }
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
    key = static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    return true;
  }
  switch (code) {
    case SDLK_TAB: key = (mod & KMOD_SHIFT) != 0 ? Key::ShiftTab : Key::Tab; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Enter; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_ESCAPE: key = Key::Escape; return true;
    case SDLK_F3: key = Key::FindTable; return true;
    case SDLK_KP_0: key = Key::Digit0; return true;
    default: return false;
  }
}

}  // namespace zel::host
