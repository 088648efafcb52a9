// The live casino of the C API, in a file of its own: a build without the
// NATS client (the browser's) links no_nats_setup.cpp instead.
#pragma once

#include "control/capi/lobby_settings.h"

namespace zel::capi {

// Registers the NATS component for the lobby about to be made: ZEL_OK,
// ZEL_E_CASINO when its settings file cannot be read (or this build has no
// NATS client), ZEL_E_OPTIONS for no server or a bad casino name. The
// component's deliveries call the settings' wake.
int RegisterNatsCasinoFor(const LobbySettings& settings);

}  // namespace zel::capi
