// zel-lobby's command line: what the host was asked to do, read through the
// tools' shared option table (one entry per option, see lobby_options.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "host/common/tool_args.h"
#include "include/zel/zel.h"

namespace zel::host {

struct LobbyOptions {
  std::string root;        // the casino's folder, holding scripts\room.dsc
  int game = 1;            // the non-zero game of InitGame: the lobby active
  std::string command;     // the context's command text at start
  std::uint32_t seed = 1;  // the local casino's random seed
  double rate = 1.0;       // how fast the local casino's players come and go
  bool mute = false;       // no sound device at all
  long quitAfterMs = -1;   // quit after this long; -1: run until closed
  bool timing = false;     // print start-up and frame figures at the end
  double musicVolume = 0;  // dB at the sound card for each kind of sound
  double ambientVolume = 0;
  double effectsVolume = 0;
  double scale = 0;            // window pixels per lobby pixel; 0: from the display's DPI
  std::string snapshotDir;     // where S writes; "": the directory zel-lobby started in
  std::string lang;            // the texts' language ("de"); "": the environment's
  bool speak = false;          // speak each focus change through speech-dispatcher
  bool reducedMotion = false;  // animations held, meters and fades without motion
  // The network casino instead of the local one (no URL: the local casino).
  std::string casinoUrl;
  std::string casinoName = "zel_demo";
  std::string casinoCreds;
  std::string casinoCa;
  std::string casinoSettings;  // a casino settings file, as ZEL_CASINO names one
  std::int64_t maxPixels = 0;  // the room's picture budget; 0: the library's default
  bool watch = false;          // reload the room when a file under the root changes
  bool hitOverlay = false;     // start with the hit-area overlay shown (F2 switches it)
  std::string favourites;      // the file of favourite tables; "": the library's default
  int seatAlertSeconds = 0;    // how long a seat alert waits; 0: the library's default
};

// Reads argv into `options` (which holds the defaults). Help and version
// print and give run = false with status 0; a usage error prints and gives
// status 2.
zel::tools::Parsed ParseLobbyOptions(int argc, const char* const* argv, LobbyOptions& options);

// The lobby's options for what zel-lobby was asked: root, command text, game,
// the casino (the network one of --casino, --casino-settings or ZEL_CASINO, else
// the local one), the picture budget,
// sound, volumes, language, motion, overlay, favourites and seat alerts. Strings point into `options`
// (and the environment), which must outlive the result.
zel_options LobbyOptionsFor(const LobbyOptions& options);

}  // namespace zel::host
