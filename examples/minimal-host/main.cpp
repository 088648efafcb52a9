// The smallest complete host of the lobby, headless, on the installed host
// API only: it shows the demo casino's main floor, clicks the first slot
// machine and prints the command text the lobby hands over with StartGame.
//
//   zel-register register                 # once: the lobby into the registry
//   minimal-host /usr/share/zel/casino     # prints: StartGame 22 /SUBTYPE:101
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <zel/lobby_client.h>
#include <zel/platform/comm/local_casino.h>
#include <zel/platform/gy/gy.h>
#include <zel/platform/log/log.h>
#include <zel/platform/win/headless.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: minimal-host CASINO_DIR\n");
    return 2;
  }
  // The lobby reads scripts/room.dsc and its pictures from its working directory.
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "minimal-host: cannot enter %s\n", argv[1]);
    return 1;
  }
  zel::log::SetSink(&zel::log::StderrSink, nullptr);  // the libraries' messages, on stderr

  // Window services first: the headless ones, whose clock moves only when told.
  zel::win::HeadlessServices windows;
  zel::win::SetServices(&windows);

  // The graphics engine: its first card and an 800 x 465 viewport to draw into.
  zel::CGyEngine::Init(0);
  zel::CGyCard* card = zel::CGyEngine::GetFirstCard();
  zel::CGyViewport viewport(card);
  if (!viewport.Create(800, 465, 0)) return 1;

  // A communications component: the local casino with the demo's tables.
  auto casino = std::make_shared<zel::comm::LocalCasino>(zel::comm::LocalCasino::Options{1, 1.0});
  casino->LoadData("data/casino.txt");
  zel::comm::RegisterLocalCasino(casino);

  // The context the host lends: zeroed, then filled; it outlives the control.
  zel::HostContext ctx;
  std::memset(&ctx, 0, sizeof ctx);
  ctx.card = card;
  ctx.viewport = &viewport;
  ctx.soundCard = nullptr;  // no sound

  int status = 1;
  {
    // The control, found by its program identifier in the registry.
    zel::LobbyClient lobby = zel::LobbyClient::Create("ZEL.ZELCtrl.1");
    if (!lobby) {
      std::fprintf(stderr, "minimal-host: %s (run: zel-register register)\n", lobby.Error().c_str());
    } else {
      // The command text is in place when StartGame fires.
      lobby.OnStartGame([&](short gameNo) {
        std::printf("StartGame %d %s\n", gameNo, ctx.commandText);
        status = 0;
      });
      lobby.InitGame(1, &ctx);  // 1: the lobby is active
      windows.Advance(500);     // its timers run: animations, the casino's answers

      // A click on the first slot machine of the main floor.
      zel::win::Window& window = *lobby.Window();
      windows.DeliverPointerMove(window, 480, 120);
      windows.DeliverPointerDown(window, 480, 120);
      windows.DeliverPointerUp(window, 480, 120);
      lobby.InitGame(0, &ctx);  // 0: it rests while the game runs
    }
  }  // the control goes before the services and the context

  zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  zel::win::SetServices(nullptr);
  return status;
}
