#include "control/capi/nats_setup.h"

#include "platform/log/log.h"

namespace zel::capi {

int RegisterNatsCasinoFor(const LobbySettings&) {
  zel::log::Write(zel::log::Level::Error, "this build of the lobby has no NATS client: no live casino");
  return ZEL_E_CASINO;
}

}  // namespace zel::capi
