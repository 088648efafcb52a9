// The host's options as the lobby keeps them: checked, with the strings
// copied, so the host may free its own at once.
#pragma once

#include <cstdint>
#include <string>

#include "include/zel/zel.h"

namespace zel::capi {

struct LobbySettings {
  std::string casinoRoot;  // empty: the working directory
  std::string commandText;
  int game = 1;
  int casino = ZEL_CASINO_LOCAL;
  std::uint32_t localSeed = 1;
  double localRate = 1.0;
  std::string localData = "data/casino.txt";
  std::string natsServers;
  std::string natsCasino = "zel_demo";
  std::string natsCredentials;
  std::string natsCa;
  std::string natsSettings;
  bool soundCard = true;
  bool soundEnabled = true;
  int soundRate = 44100;
  double musicVolume = 0;
  double ambientVolume = 0;
  double effectsVolume = 0;
  std::string language;
  bool reducedMotion = false;
  bool hitOverlay = false;
  int logLevel = ZEL_LOG_WARNING;
  std::int64_t startMs = 0;
  std::int64_t maxPixels = 0;  // 0: the default budget
  std::string favouritesFile;  // empty: the store's default (environment, XDG folder)
  std::uint32_t seatAlertMs = 600000;
  void (*onEvent)(void*, const zel_event*) = nullptr;
  void* user = nullptr;
  void (*wake)(void*) = nullptr;
};

// Reads and checks `given` into `s`: ZEL_OK, ZEL_E_VERSION for another major version,
// ZEL_E_OPTIONS for a record too small for this version or a value out of range.
int ReadSettings(const zel_options& given, LobbySettings& s);

}  // namespace zel::capi
