// The casino over the network instead of the fixed-answer component, chosen
// on the command line (--casino URL ...) before the session is built.
#pragma once

#include "platform/casino_nats/casino_settings.h"

namespace zel::session {

void UseNetworkCasino(zel::casino::CasinoSettings settings);

}  // namespace zel::session
