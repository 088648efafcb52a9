/*
 * Builds the NATS casino's settings and registers the component with them. A server list in the
 * options takes precedence, and then the settings file is not read; both ways meet in one check
 * before anything is registered.
 */
#include "control/capi/nats_setup.h"

#include <optional>
#include <string>

#include "platform/casino_nats/nats_casino.h"
#include "platform/log/log.h"
#include "platform/win/loop_tasks.h"

namespace zel::capi {

int RegisterNatsCasinoFor(const LobbySettings& settings) {
  zel::casino::CasinoSettings nats;
  if (!settings.natsServers.empty()) {
    nats.servers = zel::casino::SplitServers(settings.natsServers);
    nats.casino = settings.natsCasino;
    nats.credsFile = settings.natsCredentials;
    nats.tlsCa = settings.natsCa;
  } else {
    std::string error;
    std::optional<zel::casino::CasinoSettings> read = zel::casino::ReadSettingsFile(settings.natsSettings, &error);
    if (!read) {
      zel::log::Write(zel::log::Level::Error, error);
      return ZEL_E_CASINO;
    }
    nats = *read;
  }
  if (nats.servers.empty() || !zel::casino::ValidCasinoName(nats.casino)) return ZEL_E_OPTIONS;
  // Deliveries of the component's threads wake the host, which then processes them.
  zel::win::SetLoopWaker([wake = settings.wake, user = settings.user] {
    if (wake != nullptr) wake(user);
  });
  zel::casino::RegisterNatsCasino(nats);
  return ZEL_OK;
}

}  // namespace zel::capi
