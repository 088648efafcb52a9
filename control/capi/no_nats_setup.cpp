#include "control/capi/nats_setup.h"

#include "platform/log/log.h"

namespace zel::capi {

int RegisterNatsCasinoFor(const LobbySettings&) {
#ifdef __EMSCRIPTEN__
  // The browser's live casino is the page's: its NATS client feeds the
  // component the web host registered under the class before the lobby.
  return ZEL_OK;
#endif
  zel::log::Write(zel::log::Level::Error, "this build of the lobby has no NATS client: no live casino");
  return ZEL_E_CASINO;
}

}  // namespace zel::capi
